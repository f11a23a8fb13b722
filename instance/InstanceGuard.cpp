#include "InstanceGuard.h"

namespace {
constexpr int AnotherCopyRunsString = 944;
constexpr int InformationFlags = 64;
} // namespace

std::unique_ptr<InstanceServer> runInstanceGuard(const std::function<QString(int index)>& interfaceString,
                                                 const std::function<void(const QString& text, int flags)>& showDialog,
                                                 const QString& channelName)
{
    if (InstanceServer::isServerRunning(channelName)) {
        showDialog(interfaceString(AnotherCopyRunsString), InformationFlags);
        return nullptr;
    }
    return std::make_unique<InstanceServer>(channelName, InstanceServer::Start::Now);
}
