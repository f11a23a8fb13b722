/*
 * Qt tests for the about box and the helpers it uses. Data-driven tests check the pure formatting
 * and parsing functions. Other tests build an AboutDialog from fake SystemQueries and check its
 * layout, look and text. Modal showings are driven by whenShown(), which acts once showModal has
 * started its loop and closes a box left open. Link clicks are diverted through QDesktopServices
 * URL handlers to a UrlSink, and the HTML pages in the build tree are checked for links that
 * resolve.
 */
#include "AboutDialog.h"
#include "MakerLinks.h"
#include "SystemInfo.h"
#include "SystemQueries.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <system_error>

namespace {

// The default memory is 8 << 30 bytes, that is 8 GiB. Divided by 1024 this shows as "8388608 КБ",
// the value the later tests expect.
SystemQueries fakeQueries(const QString& name = QStringLiteral("Debian GNU/Linux 12"), quint32 build = 6001000,
                          quint64 memory = Q_UINT64_C(8) << 30)
{
    return SystemQueries{[name] { return name; }, [] { return QStringLiteral("Linux"); }, [build] { return build; },
                         [memory] { return memory; }};
}

// Runs action on the box once its modal loop shows it; a box left open is closed after a while with
// -1, so that a fault fails the test instead of hanging it.
void whenShown(AboutDialog& box, std::function<void(AboutDialog&)> action)
{
    // Parenting the timer to the box ties its life to the box. Checking activeModalWidget makes
    // the action wait until showModal is really running, because showModal blocks and the action
    // cannot be queued after it is called.
    auto* poll = new QTimer(&box);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, &box, [&box, poll, action] {
        if (QApplication::activeModalWidget() != &box)
            return;
        poll->stop();
        // The timer stops and is deleted on its first match, so the action runs only once per
        // showing.
        poll->deleteLater();
        action(box);
    });
    poll->start();
    // A watchdog for 5000 ms: done(-1) ends the modal loop, and the test then fails on the result
    // instead of hanging.
    QTimer::singleShot(5000, &box, [&box] {
        if (box.isVisible())
            box.done(-1);
    });
}

int closeByEsc(AboutDialog& box)
{
    // whenShown must be armed before showModal, because showModal does not return until the box
    // closes.
    whenShown(box, [](AboutDialog& shown) { QTest::keyClick(&shown, Qt::Key_Escape); });
    return box.showModal();
}

// Receives what the box hands to the desktop instead of a browser or mail program.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this slot by name ("open"). It must therefore stay a slot of a
    // Q_OBJECT class, which is why the file includes its moc output.
    void open(const QUrl& url) { urls.append(url); }
};

// The build tree, where the shipped pages lie beside the executable.
QString buildDir()
{
    // An empty value (the variable is not set) fails builtLinks at its first check.
    return qEnvironmentVariable("MKB10_BUILD_DIR");
}

// The shown texts lack the scheme that the URLs carry. This is what makerLinks makes of a
// configured site and e-mail, as the "both configured" row checks.
const MakerLinks ConfiguredLinks{QStringLiteral("www.zemrion.test/mkb10"),
                                 QUrl(QStringLiteral("https://www.zemrion.test/mkb10")),
                                 QStringLiteral("help@zemrion.test"), QUrl(QStringLiteral("mailto:help@zemrion.test"))};

} // namespace

// Needed so that QTest::addColumn can hold a MakerLinks as a data column.
Q_DECLARE_METATYPE(MakerLinks)

class TestAbout : public QObject
{
    Q_OBJECT
private slots:
    void systemLine_data();
    void systemLine();
    void memoryLine_data();
    void memoryLine();
    void kernelBuildNumber_data();
    void kernelBuildNumber();
    void osReleaseName_data();
    void osReleaseName();
    void runningSystem();

    void controls_data();
    void controls();
    void look();
    void showFillsLinesEveryTime();
    void failedMemoryQueryReachesCaller();
    void makerLinks_data();
    void makerLinks();
    void builtLinks();
    void shippedPages_data();
    void shippedPages();
    void links();
    void linkNeedsClickOverIt();
    void closes_data();
    void closes();
    void classifierLines_data();
    void classifierLines();
};

void TestAbout::systemLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("build");
    QTest::addColumn<QString>("line");
    // The line is the name, a blank, then "(Build N)". An empty name leaves the leading blank, and
    // "%1"/"%2" in a name come out untouched.
    QTest::newRow("distribution") << QStringLiteral("Debian GNU/Linux 12") << 6001000u
                                  << QStringLiteral("Debian GNU/Linux 12 (Build 6001000)");
    QTest::newRow("brackets in the name") << QStringLiteral("Debian GNU/Linux 12 (bookworm)") << 6001000u
                                          << QStringLiteral("Debian GNU/Linux 12 (bookworm) (Build 6001000)");
    QTest::newRow("unknown name starts with the blank") << QString() << 6001000u << QStringLiteral(" (Build 6001000)");
    QTest::newRow("failed query: build 0") << QStringLiteral("Linux") << 0u << QStringLiteral("Linux (Build 0)");
    QTest::newRow("largest build") << QStringLiteral("X") << 4294967295u << QStringLiteral("X (Build 4294967295)");
    QTest::newRow("placeholders in the name stay")
        << QStringLiteral("OS %2 %1") << 5u << QStringLiteral("OS %2 %1 (Build 5)");
}

void TestAbout::systemLine()
{
    QFETCH(QString, name);
    QFETCH(quint32, build);
    QFETCH(QString, line);
    QCOMPARE(formatSystemLine(name, build), line);
}

void TestAbout::memoryLine_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("line");
    // Bytes are divided by 1024 and rounded down: 2047 gives 1 and 1023 gives 0. 16 << 40 bytes is
    // 17179869184 KB, more than 32 bits can hold.
    QTest::newRow("8 GiB") << (Q_UINT64_C(8) << 30) << QStringLiteral("8388608 КБ");
    QTest::newRow("rounds down") << quint64(2047) << QStringLiteral("1 КБ");
    QTest::newRow("under a kilobyte") << quint64(1023) << QStringLiteral("0 КБ");
    QTest::newRow("beyond 32 bits of kilobytes") << (Q_UINT64_C(16) << 40) << QStringLiteral("17179869184 КБ");
}

void TestAbout::memoryLine()
{
    QFETCH(quint64, bytes);
    QFETCH(QString, line);
    QCOMPARE(formatMemoryLine(bytes), line);
}

void TestAbout::kernelBuildNumber_data()
{
    QTest::addColumn<QByteArray>("release");
    QTest::addColumn<quint32>("build");
    QTest::newRow("distribution kernel") << QByteArray("6.1.0-18-amd64") << 6001000u;
    QTest::newRow("patch level") << QByteArray("5.15.153.1-microsoft-standard-WSL2") << 5015153u;
    QTest::newRow("two parts") << QByteArray("6.8") << 6008000u;
    QTest::newRow("suffix right after a number") << QByteArray("6.9-rc2") << 6009000u;
    QTest::newRow("later minor is larger") << QByteArray("6.10.1") << 6010001u;
    QTest::newRow("part capped") << QByteArray("4.1234.2") << 4999002u;
    QTest::newRow("not a version") << QByteArray("linux") << 0u;
    QTest::newRow("empty") << QByteArray() << 0u;
}

void TestAbout::kernelBuildNumber()
{
    QFETCH(QByteArray, release);
    QFETCH(quint32, build);
    QCOMPARE(::kernelBuildNumber(release), build);
}

void TestAbout::osReleaseName_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    // NAME and VERSION_ID are joined by a blank, and PRETTY_NAME is not used. When NAME is missing
    // or empty the name falls back to "Linux", still followed by any VERSION_ID.
    QTest::newRow("name and version")
        << QByteArray("NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n")
        << QStringLiteral("Debian GNU/Linux 12");
    QTest::newRow("no version") << QByteArray("NAME=\"Arch Linux\"\nID=arch\n") << QStringLiteral("Arch Linux");
    QTest::newRow("single quotes") << QByteArray("NAME='ALT Linux'\nVERSION_ID='10.1'\n")
                                   << QStringLiteral("ALT Linux 10.1");
    QTest::newRow("unquoted") << QByteArray("NAME=Gentoo\n") << QStringLiteral("Gentoo");
    QTest::newRow("escapes") << QByteArray("NAME=\"My \\\"OS\\\" \\\\ 1\"\n") << QStringLiteral("My \"OS\" \\ 1");
    QTest::newRow("comments and CR LF") << QByteArray("# NAME=\"no\"\r\nNAME=\"yes\"\r\n") << QStringLiteral("yes");
    QTest::newRow("similar key is another key")
        << QByteArray("NAME_X=\"no\"\nVERSION_ID_LIKE=1\nNAME=yes\n") << QStringLiteral("yes");
    QTest::newRow("later assignment wins") << QByteArray("NAME=old\nNAME=new\n") << QStringLiteral("new");
    QTest::newRow("UTF-8") << QByteArray("NAME=\"Астра Линукс\"\n") << QStringLiteral("Астра Линукс");
    QTest::newRow("no name: the default") << QByteArray("ID=x\nVERSION_ID=3\n") << QStringLiteral("Linux 3");
    QTest::newRow("empty name: the default") << QByteArray("NAME=\"\"\n") << QStringLiteral("Linux");
}

void TestAbout::osReleaseName()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QCOMPARE(::osReleaseName(content), name);
}

void TestAbout::runningSystem()
{
    // Checks the real queries against the running machine. The family and build checks only run on
    // Linux, and the name is only required when an os-release file exists.
    const SystemQueries queries = SystemQueries::runningSystem();
#ifdef Q_OS_LINUX
    QCOMPARE(queries.systemFamily(), QStringLiteral("Linux"));
    QVERIFY(queries.buildNumber() > 0);
#endif
    if (QFile::exists(QStringLiteral("/etc/os-release")) || QFile::exists(QStringLiteral("/usr/lib/os-release")))
        QVERIFY(!queries.systemName().isEmpty());

    // The kernel counts the same pages for /proc/meminfo, unless a container has put a file of its
    // own over it (as lxcfs does, with the container's limit).
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (mounts.open(QIODevice::ReadOnly)) {
        // The fifth field of a mountinfo line is the mount point. A mount on /proc/meminfo means
        // that file no longer shows the kernel's own total.
        for (const QByteArray& line : mounts.readAll().split('\n'))
            if (line.split(' ').value(4) == "/proc/meminfo")
                QSKIP("/proc/meminfo is a container's own file here");
    }
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        QSKIP("no /proc/meminfo to compare with");
    const QRegularExpression memTotal(QStringLiteral("^MemTotal:\\s+(\\d+) kB$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = memTotal.match(QString::fromLatin1(meminfo.readAll()));
    QVERIFY(match.hasMatch());
    // totalPhysicalMemory must be in bytes, so dividing by 1024 gives the MemTotal figure in kB.
    QCOMPARE(queries.totalPhysicalMemory() / 1024, match.captured(1).toULongLong());
}

void TestAbout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    // Positions are relative to the parent widget named in the row.
    QTest::addColumn<QRect>("geometry"); // an empty size: the designed place only, the label sizes to its text
    const QString main = QStringLiteral("MainPanel");
    QTest::newRow("Label4") << "Label4" << main << QRect(162, 5, 0, 0);
    QTest::newRow("Label5") << "Label5" << main << QRect(160, 3, 0, 0);
    QTest::newRow("Label3") << "Label3" << main << QRect(161, 67, 0, 0);
    QTest::newRow("Label7") << "Label7" << main << QRect(168, 85, 0, 0);
    QTest::newRow("Bevel1") << "Bevel1" << main << QRect(160, 114, 265, 2);
    QTest::newRow("Label8") << "Label8" << main << QRect(161, 123, 0, 0);
    QTest::newRow("Label9") << "Label9" << main << QRect(168, 139, 0, 0);
    QTest::newRow("Bevel3") << "Bevel3" << main << QRect(160, 170, 265, 2);
    QTest::newRow("Label1") << "Label1" << main << QRect(162, 184, 0, 0);
    QTest::newRow("lblWindowsVersion") << "lblWindowsVersion" << main << QRect(168, 204, 0, 0);
    QTest::newRow("Label6") << "Label6" << main << QRect(168, 220, 0, 0);
    QTest::newRow("lblMemory") << "lblMemory" << main << QRect(336, 220, 87, 13);
    QTest::newRow("Bevel2") << "Bevel2" << main << QRect(6, 266, 419, 2);
    QTest::newRow("Label10") << "Label10" << main << QRect(7, 278, 0, 0);
    QTest::newRow("Label11") << "Label11" << main << QRect(7, 294, 0, 0);
    QTest::newRow("pnlImage") << "pnlImage" << main << QRect(6, 10, 139, 251);
    QTest::newRow("imgStarfield") << "imgStarfield"
                                  << "pnlImage" << QRect(1, 1, 137, 249);
    QTest::newRow("lblJvHotLink2") << "lblJvHotLink2"
                                   << "pnlImage" << QRect(20, 228, 0, 0);
    QTest::newRow("btnOK") << "btnOK" << main << QRect(338, 280, 88, 25);
}

void TestAbout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    AboutDialog box(fakeQueries());
    const QWidget* control = box.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->pos(), geometry.topLeft());
    if (!geometry.size().isEmpty())
        QCOMPARE(control->size(), geometry.size());
    // Every label shows its whole text.
    if (auto* label = qobject_cast<const QLabel*>(control); label && label->pixmap().isNull() && name != "lblMemory")
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
}

void TestAbout::look()
{
    AboutDialog box(fakeQueries());
    // Equal minimum and maximum sizes make the box fixed at 440×317.
    QCOMPARE(box.minimumSize(), QSize(440, 317));
    QCOMPARE(box.maximumSize(), QSize(440, 317));
    QVERIFY(box.windowTitle().isEmpty());
    QVERIFY(!box.isVisible());

    auto label = [&box](const char* name) { return box.findChild<QLabel*>(QLatin1String(name)); };
    QCOMPARE(label("Label5")->text(), QStringLiteral("МКБ-10"));
    QCOMPARE(label("Label4")->text(), QStringLiteral("МКБ-10"));
    QCOMPARE(label("Label5")->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QVERIFY(label("Label4")->palette().color(QPalette::WindowText) != QColor(Qt::blue));
    for (const char* bold : {"Label4", "Label5", "Label3", "Label8", "Label1"})
        QVERIFY2(label(bold)->font().bold(), bold);
    QCOMPARE(label("Label3")->text(), QStringLiteral("Сайт поддержки:"));
    QCOMPARE(label("Label8")->text(), QStringLiteral("E-mail:"));
    QCOMPARE(label("Label1")->text(), QStringLiteral("Сведения о системе:"));
    QCOMPARE(label("Label6")->text(), QStringLiteral("Доступно памяти для Linux:"));
    QVERIFY(label("Label10")->text().contains(QStringLiteral(MKB10_EXPECTED_VERSION)));

    for (const char* link : {"Label7", "Label9", "lblJvHotLink2"}) {
        QCOMPARE(label(link)->cursor().shape(), Qt::PointingHandCursor);
        const bool overPicture = qstrcmp(link, "lblJvHotLink2") == 0;
        // The link drawn over the picture is white and not underlined. The other two are blue and
        // underlined.
        QCOMPARE(label(link)->palette().color(QPalette::WindowText), QColor(overPicture ? Qt::white : Qt::blue));
        QCOMPARE(label(link)->font().underline(), !overPicture);
    }
    QCOMPARE(label("lblJvHotLink2")->text(), label("Label7")->text());
    // With no filled background, the picture shows through behind the link.
    QVERIFY(!label("lblJvHotLink2")->autoFillBackground());

    const QPixmap picture = label("imgStarfield")->pixmap();
    QCOMPARE(picture.size(), QSize(137, 248));
    QVERIFY(!picture.hasAlphaChannel());

    QCOMPARE(box.findChild<QPushButton*>(QStringLiteral("btnOK"))->text(), QStringLiteral("OK"));
}

void TestAbout::showFillsLinesEveryTime()
{
    int showing = 0;
    SystemQueries queries = fakeQueries();
    // Both queries share the counter, and the memory query bumps it. The expected lines show the
    // build is read before memory on each showing. On the first showing build 6001000 + 0 and
    // memory 8 GiB × 1; on the second 6001001 and 16 GiB, shown as "16777216 КБ".
    queries.buildNumber = [&showing] { return quint32(6001000 + showing); };
    queries.totalPhysicalMemory = [&showing] { return (Q_UINT64_C(8) << 30) * quint64(++showing); };
    AboutDialog box(queries);
    auto* version = box.findChild<QLabel*>(QStringLiteral("lblWindowsVersion"));
    auto* memory = box.findChild<QLabel*>(QStringLiteral("lblMemory"));

    QCOMPARE(closeByEsc(box), AboutDialog::CancelResult);
    QCOMPARE(version->text(), QStringLiteral("Debian GNU/Linux 12 (Build 6001000)"));
    QCOMPARE(memory->text(), QStringLiteral("8388608 КБ"));
    QVERIFY(memory->alignment() & Qt::AlignRight);
    // The version label is resized to its new text on every showing, not only the first.
    QCOMPARE(version->size(), version->sizeHint());

    QCOMPARE(closeByEsc(box), AboutDialog::CancelResult);
    QCOMPARE(version->text(), QStringLiteral("Debian GNU/Linux 12 (Build 6001001)"));
    QCOMPARE(memory->text(), QStringLiteral("16777216 КБ"));
    QCOMPARE(version->size(), version->sizeHint());
}

void TestAbout::failedMemoryQueryReachesCaller()
{
    SystemQueries queries = fakeQueries();
    queries.totalPhysicalMemory = []() -> quint64 {
        throw std::system_error(EFAULT, std::system_category(), "sysinfo");
    };
    AboutDialog box(queries);
    // The error raised by the memory query is passed on unchanged rather than swallowed.
    QVERIFY_THROWS_EXCEPTION(std::system_error, box.fillSystemLines());

    // Arms a close only for the case where the box is shown anyway. The test expects showModal to
    // throw before it shows anything.
    whenShown(box, [](AboutDialog& shown) { shown.done(-1); });
    try {
        box.showModal();
        QFAIL("the box was shown although its memory query failed");
    } catch (const std::exception& error) {
        // std::system_error's message starts with the text given to it, here "sysinfo".
        QVERIFY(QString::fromLocal8Bit(error.what()).startsWith(QLatin1String("sysinfo")));
    }
    QVERIFY(!box.isVisible());
}

void TestAbout::makerLinks_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("email");
    QTest::addColumn<MakerLinks>("links");
    const QString help = QStringLiteral("/opt/mkb/html/help.html");
    const QUrl helpUrl = QUrl::fromLocalFile(help);
    QUrl supportUrl = helpUrl;
    supportUrl.setFragment(QStringLiteral("support"));
    // With nothing configured, the site link opens the local help page and the e-mail link opens
    // the same page at its "support" anchor.
    const MakerLinks local{QStringLiteral("Справка МКБ-10"), helpUrl, QStringLiteral("Поддержка (справка)"),
                           supportUrl};

    QTest::newRow("nothing configured: the help page") << ""
                                                       << "" << local;
    QTest::newRow("both configured") << "https://www.zemrion.test/mkb10"
                                     << "help@zemrion.test" << ConfiguredLinks;
    MakerLinks slash = ConfiguredLinks;
    slash.siteUrl = QUrl(QStringLiteral("https://www.zemrion.test/mkb10/"));
    // The shown text loses the scheme and a final slash, while the URL keeps the slash.
    QTest::newRow("the label drops a final slash") << "https://www.zemrion.test/mkb10/"
                                                   << "help@zemrion.test" << slash;
    MakerLinks siteOnly = local;
    siteOnly.siteText = QStringLiteral("zemrion.test/index.php?id=mkb10");
    siteOnly.siteUrl = QUrl(QStringLiteral("http://zemrion.test/index.php?id=mkb10"));
    QTest::newRow("site only, query kept") << "http://zemrion.test/index.php?id=mkb10"
                                           << "" << siteOnly;
    MakerLinks mailOnly = local;
    mailOnly.mailText = QStringLiteral("support@zemrion.test");
    mailOnly.mailUrl = QUrl(QStringLiteral("mailto:support@zemrion.test"));
    QTest::newRow("e-mail only") << ""
                                 << "support@zemrion.test" << mailOnly;
}

void TestAbout::makerLinks()
{
    QFETCH(QString, site);
    QFETCH(QString, email);
    QFETCH(MakerLinks, links);
    const MakerLinks made = ::makerLinks(site, email, QStringLiteral("/opt/mkb/html/help.html"));
    // The fields are compared one by one, so a failure names the field that differs.
    QCOMPARE(made.siteText, links.siteText);
    QCOMPARE(made.siteUrl, links.siteUrl);
    QCOMPARE(made.mailText, links.mailText);
    QCOMPARE(made.mailUrl, links.mailUrl);
}

// What this build was configured with; unset addresses lead to a page that exists in the build tree.
void TestAbout::builtLinks()
{
    QVERIFY(!buildDir().isEmpty());
    const MakerLinks links = configuredMakerLinks(buildDir());
    // A configured address must give a non-file URL that contains it. An unset one must point to a
    // file that exists in the build tree.
    const auto check = [](const QUrl& url, const QString& configured) {
        if (!configured.isEmpty()) {
            QVERIFY2(!url.isLocalFile() && url.toString().contains(configured), qPrintable(url.toString()));
            return;
        }
        QVERIFY2(url.isLocalFile(), qPrintable(url.toString()));
        QVERIFY2(QFileInfo(url.toLocalFile()).isFile(), qPrintable(url.toLocalFile()));
    };
    check(links.siteUrl, QStringLiteral(MKB10_EXPECTED_SITE_URL));
    check(links.mailUrl, QStringLiteral(MKB10_EXPECTED_SUPPORT_EMAIL));
    // When no e-mail is configured, the fallback must reach the help page's support section, which
    // shippedPages checks for an anchor.
    if (QStringLiteral(MKB10_EXPECTED_SUPPORT_EMAIL).isEmpty())
        QCOMPARE(links.mailUrl.fragment(), QStringLiteral("support"));
}

void TestAbout::shippedPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("product page") << "index.html";
    QTest::newRow("help page") << "help.html";
}

// The pages beside the executable: no placeholder addresses, and every link within them resolves.
void TestAbout::shippedPages()
{
    QFETCH(QString, page);
    const QDir html(buildDir() + QStringLiteral("/html"));
    QFile file(html.filePath(page));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QString text = QString::fromUtf8(file.readAll());
    // Rejects leftover placeholder addresses, in any letter case.
    QVERIFY(!text.contains(QLatin1String("example."), Qt::CaseInsensitive));

    const QRegularExpression anchor(QStringLiteral("id=\"([^\"]+)\""));
    QStringList ids;
    for (const QRegularExpressionMatch& match : anchor.globalMatch(text))
        ids.append(match.captured(1));
    const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    for (const QRegularExpressionMatch& match : href.globalMatch(text)) {
        const QUrl link(match.captured(1));
        // Every href must be relative. A link with a path must name a file in the html folder, and
        // a link with only a fragment must match an id on the same page.
        QVERIFY2(link.isRelative(), qPrintable(link.toString()));
        if (!link.path().isEmpty())
            QVERIFY2(QFileInfo(html.filePath(link.path())).isFile(), qPrintable(link.toString()));
        else
            QVERIFY2(ids.contains(link.fragment()), qPrintable(link.toString()));
    }
    if (page == QLatin1String("help.html"))
        QVERIFY(ids.contains(QStringLiteral("support")));
}

void TestAbout::links()
{
    UrlSink sink;
    // Sends every https and mailto URL that the box opens to the sink instead of the desktop.
    for (const char* scheme : {"https", "mailto"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &sink, "open");
    AboutDialog box(fakeQueries(), ConfiguredLinks);
    box.show();
    for (const char* link : {"Label7", "lblJvHotLink2", "Label9"})
        QTest::mouseClick(box.findChild<QLabel*>(QLatin1String(link)), Qt::LeftButton);
    // The handlers are removed before the comparisons, so a failing QCOMPARE cannot return with
    // them still pointing at the sink, which is about to be destroyed.
    for (const char* scheme : {"https", "mailto"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));

    // The picture's link opens the site too, so three clicks give site, site, mail in that order.
    QCOMPARE(sink.urls, QList<QUrl>({ConfiguredLinks.siteUrl, ConfiguredLinks.siteUrl, ConfiguredLinks.mailUrl}));
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("Label7"))->text(), ConfiguredLinks.siteText);
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("lblJvHotLink2"))->text(), ConfiguredLinks.siteText);
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("Label9"))->text(), ConfiguredLinks.mailText);
}

void TestAbout::linkNeedsClickOverIt()
{
    UrlSink sink;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink, "open");
    AboutDialog box(fakeQueries(), ConfiguredLinks);
    box.show();
    auto* link = box.findChild<QLabel*>(QStringLiteral("Label7"));
    // None of these may open the link: a right click, a left press released outside the label, or
    // a release with no press before it.
    QTest::mouseClick(link, Qt::RightButton);
    QTest::mousePress(link, Qt::LeftButton);
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 5, 2));
    QTest::mouseRelease(link, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QVERIFY(sink.urls.isEmpty());
}

void TestAbout::closes_data()
{
    QTest::addColumn<std::function<void(AboutDialog&)>>("close");
    // Every way of closing, including the OK button, must give CancelResult.
    QTest::newRow("Esc") << std::function<void(AboutDialog&)>(
        [](AboutDialog& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    QTest::newRow("Esc at the button") << std::function<void(AboutDialog&)>([](AboutDialog& box) {
        QTest::keyClick(box.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::Key_Escape);
    });
    QTest::newRow("OK") << std::function<void(AboutDialog&)>([](AboutDialog& box) {
        QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    QTest::newRow("window's close button") << std::function<void(AboutDialog&)>([](AboutDialog& box) { box.close(); });
}

void TestAbout::closes()
{
    QFETCH(std::function<void(AboutDialog&)>, close);
    AboutDialog box(fakeQueries());
    QPoint centre;
    // The centre is read inside the action, while the box is shown, because its geometry is final
    // only then.
    whenShown(box, [&centre, close](AboutDialog& shown) {
        centre = shown.geometry().center();
        close(shown);
    });
    QCOMPARE(box.showModal(), AboutDialog::CancelResult);
    QVERIFY(!box.isVisible());
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Within the window frame's few pixels, which the platform reports only once a window is shown.
    QVERIFY2((centre - screenCentre).manhattanLength() <= 8, "the box is centred on the screen");
}

// The classification's lines: its edition and database; a fallback says first that this is not the
// server's classification, the details in the tooltip. The beginnings are compared: the rest may be
// cut short to the line's width.
void TestAbout::classifierLines_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("editionLine");
    QTest::addColumn<QString>("databaseLine"); // its beginning
    QTest::addColumn<QString>("tooltip");
    const QString edition = QStringLiteral("МКБ-10, редакция 2.27");
    // With nothing loaded, the edition line says so and the database line and tooltip stay empty.
    // A fallback database line starts with a fallback word instead of "База:", and its tooltip
    // joins the reason and the opened path.
    QTest::newRow("nothing loaded") << QString() << QString() << QString()
                                    << QStringLiteral("Классификатор не загружен") << QString() << QString();
    QTest::newRow("the settings' server") << edition << QStringLiteral("srv:mkb10") << QString() << edition
                                          << QStringLiteral("База: srv") << QStringLiteral("srv:mkb10");
    QTest::newRow("the own file instead")
        << edition << QStringLiteral("/opt/DB/MKB10.GDB") << QStringLiteral("сервер srv не отвечает") << edition
        << QStringLiteral("Запасной") << QStringLiteral("сервер srv не отвечает; открыт /opt/DB/MKB10.GDB");
}

void TestAbout::classifierLines()
{
    QFETCH(QString, edition);
    QFETCH(QString, database);
    QFETCH(QString, fallback);
    QFETCH(QString, editionLine);
    QFETCH(QString, databaseLine);
    QFETCH(QString, tooltip);
    // No queries are passed, since only the classifier lines are checked here.
    AboutDialog box;
    box.setClassifier(edition, database, fallback);
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("lblEdition"))->text(), editionLine);
    const QLabel* line = box.findChild<QLabel*>(QStringLiteral("lblDatabase"));
    // startsWith("") is always true, so the second condition is what makes an empty expected
    // beginning require an empty line.
    QVERIFY2(line->text().startsWith(databaseLine) && line->text().isEmpty() == databaseLine.isEmpty(),
             qPrintable(line->text()));
    QCOMPARE(line->toolTip(), tooltip);
}

// The moc include is needed because both TestAbout and UrlSink declare Q_OBJECT in this .cpp file.
QTEST_MAIN(TestAbout)
#include "test_about.moc"
