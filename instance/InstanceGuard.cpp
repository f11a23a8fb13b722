#include "InstanceGuard.h"

#include <cerrno>

namespace {
constexpr int AnotherCopyRunsString = 944;
constexpr int InformationFlags = 64;
} // namespace

std::unique_ptr<InstanceServer> runInstanceGuard(const std::function<QString(int index)>& interfaceString,
                                                 const std::function<void(const QString& text, int flags)>& showDialog,
                                                 const QString& channelName)
{
    InstanceSocket::Fd listener(InstanceServer::listenOn(channelName));
    // A held name means another copy, even one that does not answer. Only a holder that shows another user's
    // credentials is ignored: the program then runs, and its server takes the name once it is free.
    if (!listener && errno == EADDRINUSE && !InstanceSocket::heldByAnotherUser(channelName)) {
        showDialog(interfaceString(AnotherCopyRunsString), InformationFlags);
        return nullptr;
    }
    if (!listener)
        return std::make_unique<InstanceServer>(channelName, InstanceServer::Start::Now);
    return std::make_unique<InstanceServer>(channelName, std::move(listener));
}
