/*
 * Lets only one copy of the program run. An existing pipe shows string 944 with InformationFlags
 * and yields null; otherwise a new pipe thread takes the name, and the caller owns it.
 */
#include "PipeThreadGuard.h"

namespace {
constexpr int AnotherCopyRunsString = 944;
constexpr int InformationFlags = 64;
} // namespace

std::unique_ptr<TPipeThread> RunInstanceGuard(const std::function<QString(int index)>& interfaceString,
                                              const std::function<void(const QString& text, int flags)>& showDialog,
                                              const QString& pipeName)
{
    if (TPipeThread::PipeExists(pipeName)) {
        showDialog(interfaceString(AnotherCopyRunsString), InformationFlags);
        return nullptr;
    }
    return std::make_unique<TPipeThread>(pipeName, false);
}
