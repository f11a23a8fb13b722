#include "Application.h"
#include "ClientThreads.h"
#include "ConnectionSettings.h"
#include "StartupSequence.h"

int main(int argc, char* argv[])
{
    // Before any thread exists: the engine's lock folder goes into the environment, which
    // other threads read without a lock.
    ConnectionSettings::chooseLockDirectory();
    int code = 0;
    {
        // The application object comes first: the interface strings may have to show a message.
        Application app(argc, argv);
        code = runProgram(app);
    }
    // A loading thread left waiting for a server that does not answer would hold the database
    // client's exit handlers until the network gives up: everything of ours is done by now.
    ClientThreads::exitNowIfRunning(code);
    return code;
}
