#pragma once

#include "InstanceServer.h"

#include <functional>
#include <memory>

inline const QString instanceSocketName = QStringLiteral("QORVANTMKB10");

// The single-instance guard, run right after the application object is created: one copy per user. When the user's
// channel name is held by a copy of the same user, answering or not, shows the notice through showDialog (interface
// string 944, information flags) and returns null: the caller then ends with exit code 0 and builds no window.
// Otherwise returns the running server; the caller keeps the only reference and destroys it after the message loop,
// before the windows.
std::unique_ptr<InstanceServer> runInstanceGuard(const std::function<QString(int index)>& interfaceString,
                                                 const std::function<void(const QString& text, int flags)>& showDialog,
                                                 const QString& channelName = instanceSocketName);
