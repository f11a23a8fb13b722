#include "ZemStrings.h"
