#pragma once

#include <thread>

// The font database's set-up (fontconfig's configuration and the list of fonts) on a thread of its
// own, while the splash comes up; the first font the interface thread uses would otherwise pay for
// it. Qt's font database guards itself with a lock, so a use before the join only waits for it.
class FontWarmUp
{
public:
    FontWarmUp() = default;
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;
    ~FontWarmUp() { join(); }

    // Starts the set-up; needs the application object. Once only.
    void start();
    // Waits for it; nothing when it was never started or is joined already.
    void join();

private:
    std::thread m_thread;
};
