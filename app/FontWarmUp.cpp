#include "FontWarmUp.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

void FontWarmUp::start()
{
    if (m_thread.joinable())
        return;
    m_thread = std::thread([] {
        QFontDatabase::families();
        // The substitutes of the window's design font are kept for every thread.
        QFontMetrics(QFont(QStringLiteral("MS Sans Serif"), 8)).height();
    });
}

void FontWarmUp::join()
{
    if (m_thread.joinable())
        m_thread.join();
}
