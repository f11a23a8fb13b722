#include "StartupSequence.h"
#include "Application.h"

int main(int argc, char* argv[])
{
    // The application object comes first: the interface strings may have to show a message.
    Application app(argc, argv);
    return runProgram(app);
}
