/*
 * Tests how the program loads its interface strings. It picks a language code from the "-prglang"
 * switch, from the Language key of lang.itf or from the locale, then finds and decodes
 * lang.<code>.itf and serves its lines as entries by index. Most tests build a throwaway program
 * directory with ProgramDir, call loadInterfaceStrings through it, collect every reported text
 * through the callback, and inspect the result through InterfaceStrings' static accessors. That
 * result is shared state, so cleanup frees it after each test and the next one starts with nothing
 * loaded. projectFiles instead loads the real files from the directory named by MKB10_BUILD_DIR.
 */
#include "InterfaceStrings.h"
#include "Win1251.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <stdexcept>
#include <unistd.h>

namespace {

// QVERIFY2 and QCOMPARE return only from this helper, not from the calling test, but the failure
// is still recorded. WriteOnly truncates, so an existing file is replaced, and the directory must
// already exist.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The encoder writes no byte order mark by default, so the tests prepend the mark bytes themselves
// when a row needs one.
QByteArray utf16(QStringEncoder::Encoding encoding, const QString& text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// A directory holding lang.itf (unless settings is null) and one language file per code, whose first
// line names the code so that a test can tell which one was loaded.
struct ProgramDir
{
    // Removed with all its files when the ProgramDir goes out of scope, so each data row starts
    // from an empty directory.
    QTemporaryDir dir;
    // Every text the loader passed to its report callback, in order; tests expect it empty on
    // success and one error text on failure.
    QStringList messages;

    // A null settings array writes no lang.itf at all, while QByteArray("") is not null and writes
    // an empty one. Each language file holds "file <code>", so entry 0 shows which file was read;
    // for code "eng" that is "file eng".
    ProgramDir(const QByteArray& settings, const QStringList& codes)
    {
        if (!settings.isNull())
            writeFile(dir.filePath("lang.itf"), settings);
        for (const QString& code : codes)
            writeFile(dir.filePath(QStringLiteral("lang.%1.itf").arg(code)), "file " + code.toUtf8() + "\n");
    }

    // A fixed program path goes first because argument 0 is never scanned for the switch. The
    // Russian default locale makes "rus" the expected fallback in most rows.
    bool load(const QStringList& arguments, const QLocale& locale = QLocale(QLocale::Russian, QLocale::Russia))
    {
        return loadInterfaceStrings(
            QStringList{"/opt/zemrion/ZemrionMkb10"} + arguments, dir.path(),
            [this](const QString& text) { messages.append(text); }, locale);
    }
};

} // namespace

class TestInterfaceStrings : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void languageParameterSwitch_data();
    void languageParameterSwitch();

    void chooseLanguage_data();
    void chooseLanguage();

    void missingFile_data();
    void missingFile();

    void languageFile_data();
    void languageFile();

    void readOutsideTable_data();
    void readOutsideTable();
    void noTableReadsEmpty();

    void binaryGarbageLoads();
    void veryLargeFileLoads();
    void unreadableLanguageFileThrows();

    void projectFiles_data();
    void projectFiles();
};

// Frees the shared table after each test so no loaded table leaks into the next; noTableReadsEmpty
// relies on starting unloaded.
void TestInterfaceStrings::cleanup()
{
    freeInterfaceStrings();
}

void TestInterfaceStrings::languageParameterSwitch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("code");
    // The code is the argument right after the first "-prglang", taken as written; with no switch,
    // or the switch last, no code results.
    QTest::newRow("absent") << QStringList{"prog", "db.gdb"} << QString();
    QTest::newRow("value") << QStringList{"prog", "-prglang", "eng"} << "eng";
    QTest::newRow("after the database") << QStringList{"prog", "db.gdb", "-prglang", "eng"} << "eng";
    QTest::newRow("last argument") << QStringList{"prog", "-prglang"} << QString();
    QTest::newRow("twice, first counts") << QStringList{"prog", "-prglang", "eng", "-prglang", "rus"} << "eng";
    // The argument after the switch is consumed as its value even when it looks like a switch
    // itself.
    QTest::newRow("switch as the value") << QStringList{"prog", "-prglang", "-PRGLANG", "rus"} << "-PRGLANG";
    QTest::newRow("mixed case, value as written") << QStringList{"prog", "-PrgLANG", "EnG"} << "EnG";
    QTest::newRow("value auto") << QStringList{"prog", "-prglang", "auto"} << "auto";
    QTest::newRow("program's own name not scanned") << QStringList{"-prglang", "eng"} << QString();
    // The switch must match whole: a look-alike letter, an extra letter or an "=value" suffix each
    // leave it unrecognised.
    QTest::newRow("Cyrillic look-alike") << QStringList{"prog", "-\u0440rglang", "eng"} << QString();
    QTest::newRow("only ASCII letters fold") << QStringList{"prog", "-PRGLANG\u0130", "eng"} << QString();
    QTest::newRow("switch with a suffix") << QStringList{"prog", "-prglang=eng"} << QString();
}

void TestInterfaceStrings::languageParameterSwitch()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, code);
    // QCOMPARE treats a null and an empty QString as equal, so these rows do not tell the two
    // apart.
    QCOMPARE(languageParameter(arguments), code);
}

void TestInterfaceStrings::chooseLanguage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("code");

    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Precedence under test: a switch with a value, then Language in lang.itf's first [Options]
    // section, then the default "rus".
    const QByteArray eng = "[Options]\r\nLanguage=eng\r\n";
    QTest::newRow("settings") << QStringList() << eng << russian << "eng";
    QTest::newRow("switch over settings") << QStringList{"-prglang", "rus"} << eng << russian << "rus";
    QTest::newRow("switch last: settings") << QStringList{"-prglang"} << eng << russian << "eng";
    // Only the settings value "auto" is resolved through the locale; from the switch it stays the
    // literal code "auto".
    QTest::newRow("switch auto is a code") << QStringList{"-prglang", "auto"} << eng << russian << "auto";
    QTest::newRow("auto, Russian locale")
        << QStringList() << QByteArray("[Options]\nLanguage=auto\n") << russian << "rus";
    QTest::newRow("auto, English locale")
        << QStringList() << QByteArray("[Options]\nLanguage=auto\n") << english << "eng";
    // Any locale other than Russian, including the C locale, resolves "auto" to "eng".
    QTest::newRow("auto, German locale") << QStringList() << QByteArray("[Options]\nLanguage=auto\n")
                                         << QLocale(QLocale::German) << "eng";
    QTest::newRow("auto, C locale") << QStringList() << QByteArray("[Options]\nLanguage=auto\n") << QLocale::c()
                                    << "eng";
    // The check for "auto" is case-sensitive, unlike the section and key names, so "Auto" is kept
    // as a code.
    QTest::newRow("Auto is a code") << QStringList() << QByteArray("[Options]\nLanguage=Auto\n") << english << "Auto";
    // An empty value yields an empty code rather than the default; the file sought is then
    // "lang..itf".
    QTest::newRow("empty value") << QStringList() << QByteArray("[Options]\nLanguage=\n") << russian << "";
    QTest::newRow("no section") << QStringList() << QByteArray("Language=eng\n") << russian << "rus";
    QTest::newRow("key in another section")
        << QStringList() << QByteArray("[Other]\nLanguage=eng\n[Options]\n") << russian << "rus";
    QTest::newRow("no key") << QStringList() << QByteArray("[Options]\nLang=eng\n") << russian << "rus";
    QTest::newRow("empty file") << QStringList() << QByteArray("") << russian << "rus";
    // Section and key names match in any case; blanks around the value are trimmed, inner blanks
    // kept and surrounding quotes removed.
    QTest::newRow("names in any case") << QStringList() << QByteArray("[oPTIONS]\nLANGUAGE=eng\n") << russian << "eng";
    QTest::newRow("blanks dropped") << QStringList() << QByteArray("  [Options]\n\t Language \t=  eng \t\n") << russian
                                    << "eng";
    QTest::newRow("inner blanks kept") << QStringList() << QByteArray("[Options]\nLanguage= e n g \n") << russian
                                       << "e n g";
    QTest::newRow("quotes dropped") << QStringList() << QByteArray("[Options]\nLanguage=\"eng\"\n") << russian << "eng";
    QTest::newRow("first key counts") << QStringList() << QByteArray("[Options]\nLanguage=eng\nLanguage=rus\n")
                                      << russian << "eng";
    // Only the first [Options] section is searched, so a Language key in a later one with the same
    // name is ignored.
    QTest::newRow("first section counts")
        << QStringList() << QByteArray("[Options]\nOther=1\n[Options]\nLanguage=eng\n") << russian << "rus";
    QTest::newRow("commented out") << QStringList() << QByteArray("[Options]\n;Language=eng\n") << russian << "rus";
    // lang.itf is decoded by its byte order mark as well, and CR LF breaks are accepted there.
    QTest::newRow("UTF-16 with mark") << QStringList()
                                      << QByteArray("\xFF\xFE" +
                                                    utf16(QStringEncoder::Utf16LE, "[Options]\r\nLanguage=eng"))
                                      << russian << "eng";
}

void TestInterfaceStrings::chooseLanguage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, settings);
    QFETCH(QLocale, locale);
    QFETCH(QString, code);

    // Only the expected code's file exists, so a successful load by itself proves which code was
    // chosen.
    ProgramDir program(settings, {code});
    QVERIFY(program.load(arguments, locale));
    QVERIFY(program.messages.isEmpty());
    QCOMPARE(InterfaceStrings::languageCode(), code);
    QCOMPARE(interfaceString(0), "file " + code);

    // Freeing must reset the language code as well as the table.
    freeInterfaceStrings();
    QVERIFY(!InterfaceStrings::isLoaded());
    QVERIFY(InterfaceStrings::languageCode().isEmpty());
}

void TestInterfaceStrings::missingFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("missing");

    // lang.itf is required: without it loading fails even with a language file present and a code
    // given by the switch.
    QTest::newRow("lang.itf, language file present")
        << QStringList() << QByteArray() << QStringList{"rus"} << "lang.itf";
    QTest::newRow("lang.itf, code on the command line")
        << QStringList{"-prglang", "rus"} << QByteArray() << QStringList{"rus"} << "lang.itf";
    QTest::newRow("language file of the settings")
        << QStringList() << QByteArray("[Options]\nLanguage=eng\n") << QStringList{"rus"} << "lang.eng.itf";
    QTest::newRow("default language file") << QStringList() << QByteArray("") << QStringList{"eng"} << "lang.rus.itf";
    // The code keeps its case in the file name, so "Eng" asks for lang.Eng.itf although
    // lang.eng.itf exists.
    QTest::newRow("language file of the switch")
        << QStringList{"-prglang", "Eng"} << QByteArray("") << QStringList{"eng"} << "lang.Eng.itf";
    QTest::newRow("switch auto") << QStringList{"-prglang", "auto"} << QByteArray("") << QStringList{"rus", "eng"}
                                 << "lang.auto.itf";
    QTest::newRow("empty code: two dots")
        << QStringList() << QByteArray("[Options]\nLanguage=\n") << QStringList{"rus"} << "lang..itf";
}

void TestInterfaceStrings::missingFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, codes);
    QFETCH(QString, missing);

    ProgramDir program(settings, codes);
    QVERIFY(!program.load(arguments));
    // Exactly one message, naming the missing file by directory path, a slash and its name.
    QCOMPARE(program.messages, QStringList{"Error! File " + program.dir.path() + "/" + missing + " not found!"});
    QVERIFY(!InterfaceStrings::isLoaded());
}

void TestInterfaceStrings::languageFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");

    const QString cyrillic = QStringLiteral("Да\r\nНет");
    // The UTF-8 mark selects UTF-8 and is removed; only one mark is removed, so a second stays as
    // U+FEFF at the start of entry 0.
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF" + cyrillic.toUtf8()) << QStringList{"Да", "Нет"};
    QTest::newRow("UTF-8 mark twice") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx")
                                      << QStringList{QChar(0xFEFF) + QStringLiteral("x")};
    // FF FE selects UTF-16 little-endian and FE FF big-endian, with CR LF breaks found after
    // decoding.
    QTest::newRow("UTF-16 LE mark") << QByteArray("\xFF\xFE" + utf16(QStringEncoder::Utf16LE, cyrillic))
                                    << QStringList{"Да", "Нет"};
    QTest::newRow("UTF-16 BE mark") << QByteArray("\xFE\xFF" + utf16(QStringEncoder::Utf16BE, cyrillic))
                                    << QStringList{"Да", "Нет"};
    // Five bytes: the mark, "a\0" giving 'a', and a lone "b" that cannot form a code unit and
    // becomes U+FFFD.
    QTest::newRow("UTF-16 LE, odd length") << QByteArray("\xFF\xFE"
                                                         "a\0b",
                                                         5)
                                           << QStringList{"a\uFFFD"};
    // Without a mark, text that is valid UTF-8 throughout is read as UTF-8, otherwise the whole
    // file as Windows-1251.
    QTest::newRow("no mark, UTF-8") << cyrillic.toUtf8() << QStringList{"Да", "Нет"};
    QTest::newRow("no mark, Windows-1251") << Win1251::encode(cyrillic) << QStringList{"Да", "Нет"};
    // One byte that is not UTF-8 makes the whole file Windows-1251.
    QTest::newRow("no mark, almost UTF-8") << QByteArray("\xD0\x94\xD0\xB0\n\xC4") << QStringList{"Р”Р°", "Д"};
    // The trailing byte starts a UTF-8 sequence that never ends, so the file fails the UTF-8 check
    // and "ab\xD0" reads as "abР".
    QTest::newRow("no mark, UTF-8 cut short") << QByteArray("ab\xD0") << QStringList{"abР"};
    // CR LF, a lone CR and a lone LF each end one line, but LF then CR is two breaks and leaves an
    // empty entry between them.
    QTest::newRow("CR LF, lone CR, lone LF") << QByteArray("a\r\nb\rc\nd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("empty lines kept") << QByteArray("\na\r\n\r\nb") << QStringList{"", "a", "", "b"};
    // A break at the very end adds no empty entry, yet a file holding only a break gives one empty
    // entry; an empty file or a bare mark gives none.
    QTest::newRow("final break adds no line") << QByteArray("a\r\n") << QStringList{"a"};
    QTest::newRow("final line without break") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("only a break") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("empty file") << QByteArray("") << QStringList();
    QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << QStringList();
    // The first NUL ends the text and everything after it is dropped: "a\nb\0c\nd" gives "a" and
    // "b".
    QTest::newRow("NUL ends the text") << QByteArray("a\nb\0c\nd", 7) << QStringList{"a", "b"};
    QTest::newRow("NUL first") << QByteArray("\0a", 2) << QStringList();
    // In UTF-16 it is a NUL code unit that ends the text, here the third and fourth bytes after
    // the mark.
    QTest::newRow("NUL in UTF-16") << QByteArray("\xFF\xFE"
                                                 "a\0\0\0b\0",
                                                 8)
                                   << QStringList{"a"};
    // Each "|||" becomes CR LF, scanning left to right: four bars give CR LF then one "|", six
    // give two CR LF, two stay as they are.
    QTest::newRow("|||") << QByteArray("a|||b") << QStringList{"a\r\nb"};
    QTest::newRow("||||") << QByteArray("a||||b") << QStringList{"a\r\n|b"};
    QTest::newRow("|||||| twice") << QByteArray("||||||") << QStringList{"\r\n\r\n"};
    QTest::newRow("|| stays") << QByteArray("a||b") << QStringList{"a||b"};
    // The expansion works within one line, so bars split by a break never join into "|||".
    QTest::newRow("||| not across lines") << QByteArray("a||\n|b") << QStringList{"a||", "|b"};
    QTest::newRow("||| in UTF-16") << QByteArray("\xFE\xFF" + utf16(QStringEncoder::Utf16BE, "Да|||Нет"))
                                   << QStringList{"Да\r\nНет"};
}

void TestInterfaceStrings::languageFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);

    // The empty lang.itf makes the default "rus" apply, and the row's bytes go straight into
    // lang.rus.itf.
    ProgramDir program("", {});
    writeFile(program.dir.filePath("lang.rus.itf"), bytes);
    QVERIFY(program.load({}));
    QCOMPARE(InterfaceStrings::entries(), entries);
}

void TestInterfaceStrings::readOutsideTable_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qsizetype>("index");
    QTest::addColumn<QString>("text");

    const QStringList two{"first", "second"};
    QTest::newRow("first") << two << qsizetype(0) << "first";
    QTest::newRow("last") << two << qsizetype(1) << "second";
    QTest::newRow("count") << two << qsizetype(2) << QString();
    QTest::newRow("far beyond") << two << qsizetype(944) << QString();
    QTest::newRow("minus one") << two << qsizetype(-1) << QString();
    // The extremes of qsizetype, like any index outside 0 to count minus one, must read as an
    // empty string.
    QTest::newRow("most negative") << two << std::numeric_limits<qsizetype>::min() << QString();
    QTest::newRow("largest") << two << std::numeric_limits<qsizetype>::max() << QString();
    QTest::newRow("empty table") << QStringList() << qsizetype(0) << QString();
}

void TestInterfaceStrings::readOutsideTable()
{
    QFETCH(QStringList, lines);
    QFETCH(qsizetype, index);
    QFETCH(QString, text);

    ProgramDir program("", {});
    writeFile(program.dir.filePath("lang.rus.itf"), lines.join('\n').toUtf8());
    QVERIFY(program.load({}));
    // QList::value returns a default string for any index out of range; interfaceString must agree
    // with it for every row.
    QCOMPARE(InterfaceStrings::entries().value(index), text);
    QCOMPARE(interfaceString(index), text);
}

void TestInterfaceStrings::noTableReadsEmpty()
{
    QVERIFY(!InterfaceStrings::isLoaded());
    // Relies on cleanup having freed the table the previous test loaded.
    QCOMPARE(interfaceString(0), QString());
}

void TestInterfaceStrings::binaryGarbageLoads()
{
    // A fixed seed makes the garbage, and any failure, the same on every run.
    QRandomGenerator random(20240607);
    static const QByteArray marks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", ""};
    // Of 24 rounds, round % 4 picks the mark, so each mark is used six times. Round % 8 >= 4 also
    // puts the garbage into lang.itf, so every mark meets both settings cases: round 0 gives UTF-8
    // with empty settings, round 4 UTF-8 with garbage settings.
    for (int round = 0; round < 24; ++round) {
        // bounded(256 * 1024) returns 0 to 262143, so sizes run from 1 byte to 256 KiB before the
        // mark is prepended.
        QByteArray garbage(1 + random.bounded(256 * 1024), Qt::Uninitialized);
        for (char& byte : garbage)
            byte = char(random.bounded(256));
        // Every decoding branch, for the language file and for lang.itf.
        garbage.prepend(marks[round % 4]);
        const bool garbageSettings = round % 8 >= 4;

        ProgramDir program(garbageSettings ? garbage : QByteArray(""), {});
        writeFile(program.dir.filePath(QStringLiteral("lang.%1.itf").arg("rus")), garbage);
        const bool loaded = program.load({});
        if (!garbageSettings)
            QVERIFY(loaded);
        // Garbage in lang.itf may name some other language file by chance; that one is then missing.
        QCOMPARE(loaded, InterfaceStrings::languageCode() == QLatin1String("rus"));
        // A failed load must report exactly one message, the missing file.
        QCOMPARE(program.messages.size(), loaded ? 0 : 1);
        if (!loaded)
            continue;
        for (const QString& entry : InterfaceStrings::entries()) {
            // Breaks inside an entry come only from "|||".
            const qsizetype expanded = entry.count(QStringLiteral("\r\n"));
            // Equal counts of CR, LF and CR LF mean every CR and LF in an entry belongs to a CR LF
            // pair.
            QCOMPARE(entry.count(u'\r'), expanded);
            QCOMPARE(entry.count(u'\n'), expanded);
            // A NUL ends the text during loading, so none can survive into an entry.
            QVERIFY(!entry.contains(u'\0'));
        }
    }
}

void TestInterfaceStrings::veryLargeFileLoads()
{
    const int lineCount = 1'000'000;
    QByteArray bytes;
    bytes.reserve(lineCount * 40);
    for (int i = 0; i < lineCount; ++i)
        bytes += "Строка " + QByteArray::number(i) + "|||вторая половина\r\n";
    ProgramDir program("", {});
    writeFile(program.dir.filePath("lang.rus.itf"), bytes);
    QVERIFY(program.load({}));
    // The final CR LF adds no entry, so there are exactly lineCount entries.
    QCOMPARE(InterfaceStrings::entries().size(), lineCount);
    // Entry 944 comes from i = 944, with its "|||" expanded to CR LF.
    QCOMPARE(interfaceString(944), QStringLiteral("Строка 944\r\nвторая половина"));
    // lineCount is one past the last index, so it must read empty.
    QCOMPARE(interfaceString(lineCount), QString());
}

void TestInterfaceStrings::unreadableLanguageFileThrows()
{
    // Root ignores permission bits, so the file would stay readable and the test could not fail as
    // intended.
    if (geteuid() == 0)
        QSKIP("root reads any file");
    ProgramDir program("", {"rus"});
    // Empty permissions leave even the owner unable to read the file.
    QFile::setPermissions(program.dir.filePath("lang.rus.itf"), QFileDevice::Permissions());
    // An unreadable file must throw std::runtime_error whose message contains the file's path,
    // rather than return false.
    try {
        program.load({});
        QFAIL("an unreadable language file must not load");
    } catch (const std::runtime_error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(program.dir.filePath("lang.rus.itf")), e.what());
    }
    // The throw must leave nothing loaded.
    QVERIFY(!InterfaceStrings::isLoaded());
}

void TestInterfaceStrings::projectFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("code");
    // Without a switch the shipped lang.itf must lead to "rus"; the switch must reach the English
    // file.
    QTest::newRow("as shipped") << QStringList() << "rus";
    QTest::newRow("English") << QStringList{"-prglang", "eng"} << "eng";
}

void TestInterfaceStrings::projectFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, code);

    // The directory must hold the shipped lang.itf and language files; the test fails if the
    // variable is unset.
    const QString buildDir = qEnvironmentVariable("MKB10_BUILD_DIR");
    QVERIFY2(!buildDir.isEmpty(), "MKB10_BUILD_DIR is not set");
    QStringList messages;
    QVERIFY(loadInterfaceStrings(QStringList{"ZemrionMkb10"} + arguments, buildDir,
                                 [&messages](const QString& text) { messages.append(text); }));
    QCOMPARE(messages, QStringList());
    QCOMPARE(InterfaceStrings::languageCode(), code);
    // At least 945 entries, so that every index read below, up to 944, lies in the table.
    QVERIFY(InterfaceStrings::entries().size() >= 945);
    // The dialog's buttons must be told apart, and the notice of a second copy must say something.
    QStringList captions;
    // Indices 929 to 936: eight captions, each nonempty and differing from every earlier one.
    for (int index = 929; index <= 936; ++index) {
        const QString caption = interfaceString(index);
        QVERIFY2(!caption.isEmpty() && !captions.contains(caption), qPrintable(QString::number(index)));
        captions.append(caption);
    }
    QVERIFY(!interfaceString(944).isEmpty());
}

// Runs under a QCoreApplication; nothing here needs widgets.
QTEST_GUILESS_MAIN(TestInterfaceStrings)
#include "test_interfacestrings.moc"
