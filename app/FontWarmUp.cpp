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
        // The substitutes of the fonts the window uses first, for the Cyrillic script too, are
        // kept for every thread.
        for (const QFont& font : {QFont(QStringLiteral("MS Sans Serif"), 8), QFont()})
            QFontMetrics(font).horizontalAdvance(QStringLiteral("Поиск Search"));
    });
}

void FontWarmUp::join()
{
    if (m_thread.joinable())
        m_thread.join();
}
