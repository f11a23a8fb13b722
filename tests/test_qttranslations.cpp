/*
 * Checks that three-letter language codes map to Qt locale names, and that installing Qt's own
 * catalogue changes the texts of a stock Qt dialog. The locale cases are table-driven. The two
 * installation tests read a freshly built font dialog's title and Cancel button through
 * fontDialogTexts. QTest runs the slots in declaration order, and a catalogue once installed stays
 * for the rest of the process, so the English check must stay ahead of the Russian one.
 */
#include "QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDialog>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTest>

namespace {

// The texts a font dialog shows: its title and its Cancel button.
QStringList fontDialogTexts()
{
    // Built anew on each call, so its texts come from whatever translators are installed at that
    // moment.
    QFontDialog dialog;
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    // Without a button box or a Cancel button, the second text comes back empty, so the comparison
    // fails instead of dereferencing null.
    const QPushButton* cancel = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
    return {dialog.windowTitle(), cancel ? cancel->text() : QString()};
}

} // namespace

class TestQtTranslations : public QObject
{
    Q_OBJECT
private slots:
    void localeName_data();
    void localeName();
    void englishNeedsNoCatalogue();
    void russianFontDialog();
};

void TestQtTranslations::localeName_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("locale");
    QTest::newRow("Russian") << "rus"
                             << "ru_RU";
    QTest::newRow("English") << "eng"
                             << "en_US";
    QTest::newRow("any case") << "RuS"
                              << "ru_RU";
    QTest::newRow("unknown") << "zzz"
                             << "C";
    // Only three-letter codes are recognised, whatever their case; anything else, the empty string
    // included, falls back to "C".
    QTest::newRow("two letters are not a code here") << "ru"
                                                     << "C";
    QTest::newRow("empty") << ""
                           << "C";
}

void TestQtTranslations::localeName()
{
    QFETCH(QString, code);
    QFETCH(QString, locale);
    QCOMPARE(qtTranslationLocaleName(code), locale);
}

// Runs before any catalogue is installed in this process.
void TestQtTranslations::englishNeedsNoCatalogue()
{
    // A false result means nothing was installed: English needs no catalogue and an unknown code
    // has none, so the dialog keeps Qt's built-in English.
    QVERIFY(!installQtTranslations(QStringLiteral("eng")));
    QVERIFY(!installQtTranslations(QStringLiteral("zzz")));
    QCOMPARE(fontDialogTexts(), QStringList({QStringLiteral("Select Font"), QStringLiteral("Cancel")}));
}

void TestQtTranslations::russianFontDialog()
{
    const QString catalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
    QVERIFY2(QFile::exists(catalogue),
             qPrintable(catalogue + QStringLiteral(" is missing: install qt6-translations-l10n")));
    QVERIFY(installQtTranslations(QStringLiteral("rus")));
    // As Debian's qtbase_ru.qm words them.
    QCOMPARE(fontDialogTexts(), QStringList({QStringLiteral("Выбор шрифта"), QStringLiteral("Отмена")}));
}

QTEST_MAIN(TestQtTranslations)
#include "test_qttranslations.moc"
