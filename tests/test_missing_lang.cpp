#include "Application.h"
#include "ConnectionSettings.h"
#include "PlainMessage.h"
#include "StartupSequence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// The program's start run from a directory of its own that lacks a language file: it must say which
// file is missing and end with exit code 0 before it builds anything else. The start runs in a copy
// of this test, placed in that directory and started as the program is (main below): its message
// box is replaced with a line on standard error, which this test reads.
// Set in the environment of the copy that plays the program.
constexpr const char* asProgram = "TEST_MISSING_LANG_AS_PROGRAM";

class TestMissingLang : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void stopsWithMessage_data();
    void stopsWithMessage();

private:
    QString m_program;
};

void TestMissingLang::initTestCase()
{
    m_program = QCoreApplication::applicationFilePath();
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
}

void TestMissingLang::stopsWithMessage_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("missing");

    QTest::newRow("nothing beside the program") << QStringList() << QByteArray() << QStringList() << "lang.itf";
    QTest::newRow("lang.itf missing, language file present")
        << QStringList{"lang.rus.itf"} << QByteArray() << QStringList() << "lang.itf";
    QTest::newRow("lang.itf missing, switch given")
        << QStringList{"lang.eng.itf"} << QByteArray() << QStringList{"-prglang", "eng"} << "lang.itf";
    QTest::newRow("language file of the settings missing")
        << QStringList{"lang.rus.itf"} << QByteArray("[Options]\r\nLanguage=eng\r\n") << QStringList()
        << "lang.eng.itf";
    QTest::newRow("language file of the switch missing")
        << QStringList{"lang.rus.itf"} << QByteArray("[Options]\r\nLanguage=rus\r\n") << QStringList{"-prglang", "xx"}
        << "lang.xx.itf";
}

void TestMissingLang::stopsWithMessage()
{
    QFETCH(QStringList, files);
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, arguments);
    QFETCH(QString, missing);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A copy, not a link: the program finds its files beside its resolved path.
    const QString program = dir.filePath("ZemrionMkb10");
    QVERIFY(QFile::copy(m_program, program));
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x\n");
    }
    if (!settings.isNull()) {
        QFile file(dir.filePath("lang.itf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(asProgram), "1");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QDir::tempPath());
    process.start(program, arguments);
    QVERIFY2(process.waitForFinished(60000), "the program did not stop");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    const QString expected =
        QStringLiteral("Error! File %1 not found!").arg(QFileInfo(dir.path()).canonicalFilePath() + "/" + missing);
    const QStringList lines = QString::fromUtf8(process.readAllStandardError()).split('\n');
    QVERIFY2(lines.contains(expected), qPrintable(lines.join('\n')));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(asProgram)) {
        // As the program's main does, with what the user would be told written out instead.
        ConnectionSettings::chooseLockDirectory();
        Application app(argc, argv);
        PlainMessage::setSink([](const QString&, const QString& text) {
            std::fprintf(stderr, "%s\n", text.toUtf8().constData());
            std::fflush(stderr);
        });
        return runProgram(app);
    }
    QCoreApplication app(argc, argv);
    TestMissingLang test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_missing_lang.moc"
