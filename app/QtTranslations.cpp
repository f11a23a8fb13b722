/*
 * Turns the program's language code into a Qt locale and installs Qt's own qtbase translation for
 * it.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QString qtTranslationLocaleName(const QString& languageCode)
{
    // The code is read as a three-letter ISO 639-2 code after lowercasing. An unknown code gives
    // the "C" locale.
    const QLocale::Language language = QLocale::codeToLanguage(languageCode.toLower(), QLocale::ISO639Part2);
    return language == QLocale::AnyLanguage ? QStringLiteral("C") : QLocale(language).name();
}

bool installQtTranslations(const QString& languageCode)
{
    const QLocale locale(qtTranslationLocaleName(languageCode));
    // C and English need no translation, so nothing is installed and the result is false.
    if (locale.language() == QLocale::C || locale.language() == QLocale::English)
        return false;
    // Owned by the application, so it lives as long as the windows it translates.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A translator that fails to load is deleted at once, so the application does not keep it
        // as a child.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
