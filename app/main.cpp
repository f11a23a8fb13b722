#include "MainSequence.h"
#include "ReportingApplication.h"

int main(int argc, char* argv[])
{
    // The application object comes first: the interface strings may have to show a message.
    ReportingApplication app(argc, argv);
    return RunProgram(app);
}
