#include "MainSequence.h"
#include "ReportingApplication.h"

int main(int argc, char* argv[])
{
    ReportingApplication app(argc, argv);
    return RunMainSequence(app);
}
