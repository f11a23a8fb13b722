#include "WrapText.h"
