/*
 * Checks WindowSettings, which restores a window's placement and a tree-view font from an
 * INI-format settings file and saves them back, along with the text parsers it uses. init gives
 * each test a fresh file path. restoredWindow makes a window of the design size centred on the
 * screen, attaches WindowSettings to that file and calls restorePlacement; savePlacement then
 * writes the file. Tests either plant a file as a previous run would have left it, through
 * writeStore, or read back what was saved, through stored or QSettings. Expected geometries follow
 * from the offscreen screen of 800 by 800: 762 by 509 centred gives left (800-762)/2 = 19 and top
 * (800-509)/2 = 145.
 */
#include "SettingsStore.h"
#include "SettingsValues.h"
#include "WindowPlacement.h"
#include "WindowPlacementScreen.h"
#include "WindowSettings.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <optional>

namespace {

// Centred on the 800 by 800 screen this gives the rectangle 19,145 762x509, stored as the edges
// 19,145,781,654.
const QSize DesignSize(762, 509);

// Some steps differ between the offscreen platform and a real window manager.
bool isOffscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// A settings file as a previous run would have left it; the screen of the offscreen platform is
// 800 x 800 at 96 pixels per inch.
const QByteArray SavedStore = "[Form1Placement]\n"
                              "Flags=0\n"
                              "FormVersion=0\n"
                              "JvDBTreeView1_Font\\Charset=DEFAULT_CHARSET\n"
                              "JvDBTreeView1_Font\\Color=clWindowText\n"
                              "JvDBTreeView1_Font\\Height=-16\n"
                              "JvDBTreeView1_Font\\Name=Liberation Serif\n"
                              "JvDBTreeView1_Font\\Orientation=0\n"
                              "JvDBTreeView1_Font\\Pitch=fpFixed\n"
                              "JvDBTreeView1_Font\\Quality=fqNonAntialiased\n"
                              "JvDBTreeView1_Font\\Size=14\n"
                              "JvDBTreeView1_Font\\Style\\fsBold=TRUE\n"
                              "JvDBTreeView1_Font\\Style\\fsItalic=TRUE\n"
                              "JvDBTreeView1_Font\\Style\\fsStrikeOut=FALSE\n"
                              "JvDBTreeView1_Font\\Style\\fsUnderline=TRUE\n"
                              "MinMaxPos=\"-1,-1,-1,-1\"\n"
                              "MinMaxPos%28800x800%29=\"-1,-1,-1,-1\"\n"
                              "NormPos=\"100,80,700,500\"\n"
                              "NormPos%28800x800%29=\"100,80,700,500\"\n"
                              "PixelsPerInch=96\n"
                              "ShowCmd=3\n";

// Replaces only the first occurrence. An empty replacement removes the line. The assertion catches
// a line that SavedStore no longer has.
QByteArray replaced(QByteArray text, const QByteArray& line, const QByteArray& by)
{
    const qsizetype at = text.indexOf(line);
    Q_ASSERT(at >= 0);
    return text.replace(at, line.size(), by);
}

// Eight points at 96 pixels per inch is 8*96/72 = 10.67 pixels, rounded to 11, which is why the
// saved Height is -11.
QFont designFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSize(8);
    return font;
}

} // namespace

class TestWindowSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void integerText_data();
    void integerText();
    void booleanText_data();
    void booleanText();
    void normPos_data();
    void normPos();
    void minMaxPos_data();
    void minMaxPos();
    void userStoreLocation();

    void firstStartWritesEverything();
    void normalPlacementRoundTrip();
    void maximizedRoundTrip();
    void minimizedRoundTrip_data();
    void minimizedRoundTrip();
    void minimizedReportedWithoutMaximized();
    void boldFontRoundTrip();
    void colorRoundTrip();
    void savedStoreRestoresEverything();
    void desktopSizeVariant_data();
    void desktopSizeVariant();
    void placementNotApplied_data();
    void placementNotApplied();
    void negativeVersionRestoresNothing_data();
    void negativeVersionRestoresNothing();
    void unreadableFontValueStops_data();
    void unreadableFontValueStops();
    void withoutRestoreOnlyVersionIsWritten();
    void damagedStoreOpensCentred_data();
    void damagedStoreOpensCentred();

private:
    std::unique_ptr<QWidget> designWindow() const;
    std::unique_ptr<WindowSettings> storage(QWidget* window) const;
    void writeStore(const QByteArray& content) const;
    QVariant stored(const QString& name) const;
    // A run: restore into a fresh window at its design placement.
    std::unique_ptr<QWidget> restoredWindow(StoredFont& font, std::unique_ptr<WindowSettings>& storage) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// A new folder per test, so each test starts with no settings file.
void TestWindowSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("MKB10.ini"));
}

// The placement a run starts from before anything is restored.
std::unique_ptr<QWidget> TestWindowSettings::designWindow() const
{
    auto window = std::make_unique<QWidget>();
    window->setGeometry(centredGeometry(DesignSize));
    return window;
}

// Opens the file at m_path, so a later WindowSettings on the same path sees what an earlier one
// saved.
std::unique_ptr<WindowSettings> TestWindowSettings::storage(QWidget* window) const
{
    return std::make_unique<WindowSettings>(window, SettingsStore::openFile(m_path));
}

void TestWindowSettings::writeStore(const QByteArray& content) const
{
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A new QSettings on each call, so it reads what is on disk at that moment. Subkeys are named with
// slashes.
QVariant TestWindowSettings::stored(const QString& name) const
{
    return QSettings(m_path, QSettings::IniFormat).value(QStringLiteral("Form1Placement/") + name);
}

// The storage is returned through the reference so the test can ask about the restore and save
// again later.
std::unique_ptr<QWidget> TestWindowSettings::restoredWindow(StoredFont& font,
                                                            std::unique_ptr<WindowSettings>& storage) const
{
    auto window = designWindow();
    storage = this->storage(window.get());
    storage->restorePlacement(font);
    return window;
}

// Values between 2^31 and 2^32 are taken as unsigned 32-bit and wrap: 4294967285 = 2^32 - 11 gives
// -11. 2^32 itself and anything below the smallest int are refused, as are empty text, words and
// trailing letters.
void TestWindowSettings::integerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int>>("value");
    QTest::newRow("zero") << QStringLiteral("0") << std::optional<int>(0);
    QTest::newRow("negative") << QStringLiteral("-11") << std::optional<int>(-11);
    QTest::newRow("unsigned 32-bit two's complement") << QStringLiteral("4294967285") << std::optional<int>(-11);
    QTest::newRow("largest unsigned 32-bit") << QStringLiteral("4294967295") << std::optional<int>(-1);
    QTest::newRow("beyond 32 bits") << QStringLiteral("4294967296") << std::optional<int>();
    QTest::newRow("below an integer") << QStringLiteral("-2147483649") << std::optional<int>();
    QTest::newRow("empty") << QStringLiteral("") << std::optional<int>();
    QTest::newRow("word") << QStringLiteral("clWindowText") << std::optional<int>();
    QTest::newRow("trailing letters") << QStringLiteral("12pt") << std::optional<int>();
}

void TestWindowSettings::integerText()
{
    QFETCH(QString, text);
    QFETCH(std::optional<int>, value);
    QCOMPARE(integerFromText(text), value);
}

// Words are accepted in any case, as are their first letters. Any other number is true when
// non-zero.
void TestWindowSettings::booleanText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<bool>>("value");
    QTest::newRow("TRUE") << QStringLiteral("TRUE") << std::optional<bool>(true);
    QTest::newRow("true") << QStringLiteral("true") << std::optional<bool>(true);
    QTest::newRow("Yes") << QStringLiteral("Yes") << std::optional<bool>(true);
    QTest::newRow("y") << QStringLiteral("y") << std::optional<bool>(true);
    QTest::newRow("FALSE") << QStringLiteral("FALSE") << std::optional<bool>(false);
    QTest::newRow("no") << QStringLiteral("no") << std::optional<bool>(false);
    QTest::newRow("N") << QStringLiteral("N") << std::optional<bool>(false);
    QTest::newRow("number non-zero") << QStringLiteral("-3") << std::optional<bool>(true);
    QTest::newRow("number zero") << QStringLiteral("0") << std::optional<bool>(false);
    QTest::newRow("other word") << QStringLiteral("maybe") << std::optional<bool>();
    QTest::newRow("empty") << QStringLiteral("") << std::optional<bool>();
}

void TestWindowSettings::booleanText()
{
    QFETCH(QString, text);
    QFETCH(std::optional<bool>, value);
    QCOMPARE(booleanFromText(text), value);
    // Called through the global scope because this class has a slot of the same name. It checks
    // that the written text reads back as the same value.
    if (value)
        QCOMPARE(booleanFromText(::booleanText(*value)), value);
}

// An unreadable or missing left or top keeps the value the placement had. An unreadable or missing
// right or bottom becomes 0. Blanks may stand between or beside the commas.
void TestWindowSettings::normPos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("edges"); // left, top, right, bottom
    // The placement starts with left 19 and top 145.
    QTest::newRow("commas") << QStringLiteral("100,80,700,500") << QList<int>{100, 80, 700, 500};
    QTest::newRow("blanks and commas") << QStringLiteral("100, 80 ,700  500") << QList<int>{100, 80, 700, 500};
    QTest::newRow("negative") << QStringLiteral("-8,-8,1928,1048") << QList<int>{-8, -8, 1928, 1048};
    QTest::newRow("left not a number") << QStringLiteral("x,80,700,500") << QList<int>{19, 80, 700, 500};
    QTest::newRow("top not a number") << QStringLiteral("100,1e3,700,500") << QList<int>{100, 145, 700, 500};
    QTest::newRow("right not a number") << QStringLiteral("100,80,far,500") << QList<int>{100, 80, 0, 500};
    QTest::newRow("fields missing") << QStringLiteral("100") << QList<int>{100, 145, 0, 0};
    QTest::newRow("too big") << QStringLiteral("100,80,99999999999,500") << QList<int>{100, 80, 0, 500};
}

void TestWindowSettings::normPos()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, edges);
    WindowPlacement placement;
    // Before parsing, the edges are 19, 145, 781 and 654.
    placement.setNormalRect(QRect(19, 145, 762, 509));
    parseNormPos(text, placement);
    QCOMPARE(QList<int>({placement.left, placement.top, placement.right, placement.bottom}), edges);
    // Formatting is checked only where all four fields were read.
    if (edges == QList<int>{100, 80, 700, 500})
        QCOMPARE(formatNormPos(placement), QStringLiteral("100,80,700,500"));
}

// Here, unlike NormPos, every unreadable or missing field becomes 0. The earlier 7,7 is never
// kept.
void TestWindowSettings::minMaxPos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("minPosition");
    QTest::addColumn<QPoint>("maxPosition");
    QTest::newRow("not set") << QStringLiteral("-1,-1,-1,-1") << QPoint(-1, -1) << QPoint(-1, -1);
    QTest::newRow("set") << QStringLiteral("3,4,-8,-8") << QPoint(3, 4) << QPoint(-8, -8);
    QTest::newRow("fields not numbers") << QStringLiteral("a,4,-8,b") << QPoint(0, 4) << QPoint(-8, 0);
    QTest::newRow("fields missing") << QStringLiteral("3") << QPoint(3, 0) << QPoint(0, 0);
}

void TestWindowSettings::minMaxPos()
{
    QFETCH(QString, text);
    QFETCH(QPoint, minPosition);
    QFETCH(QPoint, maxPosition);
    WindowPlacement placement;
    placement.minPosition = QPoint(7, 7);
    placement.maxPosition = QPoint(7, 7);
    parseMinMaxPos(text, placement);
    QCOMPARE(placement.minPosition, minPosition);
    QCOMPARE(placement.maxPosition, maxPosition);
}

void TestWindowSettings::userStoreLocation()
{
    // Test mode points the standard locations at test folders, so the user's real settings are not
    // touched.
    QStandardPaths::setTestModeEnabled(true);
    const auto settings = SettingsStore::openUserSettings();
    QVERIFY2(settings->fileName().endsWith(QStringLiteral("/Zemrion/MKB10.ini")), qPrintable(settings->fileName()));
    QStandardPaths::setTestModeEnabled(false);
}

// With no file, nothing is applied, the window keeps its design rectangle and the font is
// untouched, yet the restore counts as done. Saving then writes all twenty keys.
void TestWindowSettings::firstStartWritesEverything()
{
    StoredFont font{designFont(), QColor()};
    std::unique_ptr<WindowSettings> storage;
    auto window = restoredWindow(font, storage);
    QCOMPARE(window->geometry(), QRect(19, 145, 762, 509));
    QVERIFY(!storage->placementApplied());
    QVERIFY(storage->isRestored());
    QCOMPARE(font.font, designFont());
    QVERIFY(storage->savePlacement(font));

    // QSettings decodes %28 and %29 in key names, so the desktop-size variants read back with
    // parentheses.
    QSettings saved(m_path, QSettings::IniFormat);
    saved.beginGroup(QStringLiteral("Form1Placement"));
    QStringList keys = saved.allKeys();
    keys.sort();
    QCOMPARE(keys, QStringList({"Flags",
                                "FormVersion",
                                "JvDBTreeView1_Font/Charset",
                                "JvDBTreeView1_Font/Color",
                                "JvDBTreeView1_Font/Height",
                                "JvDBTreeView1_Font/Name",
                                "JvDBTreeView1_Font/Orientation",
                                "JvDBTreeView1_Font/Pitch",
                                "JvDBTreeView1_Font/Quality",
                                "JvDBTreeView1_Font/Size",
                                "JvDBTreeView1_Font/Style/fsBold",
                                "JvDBTreeView1_Font/Style/fsItalic",
                                "JvDBTreeView1_Font/Style/fsStrikeOut",
                                "JvDBTreeView1_Font/Style/fsUnderline",
                                "MinMaxPos",
                                "MinMaxPos(800x800)",
                                "NormPos",
                                "NormPos(800x800)",
                                "PixelsPerInch",
                                "ShowCmd"}));
    QCOMPARE(saved.value("FormVersion").toString(), "0");
    // 1 for a normal window. The other tests expect 3 when maximized and 2 when minimized.
    QCOMPARE(saved.value("ShowCmd").toString(), "1");
    QCOMPARE(saved.value("Flags").toString(), "0");
    QCOMPARE(saved.value("PixelsPerInch").toString(), "96");
    // Read back as one text, not as a list split at the commas.
    QCOMPARE(saved.value("NormPos"), QVariant(QStringLiteral("19,145,781,654")));
    QCOMPARE(saved.value("NormPos(800x800)"), QVariant(QStringLiteral("19,145,781,654")));
    QCOMPARE(saved.value("MinMaxPos"), QVariant(QStringLiteral("-1,-1,-1,-1")));
    QCOMPARE(saved.value("MinMaxPos(800x800)"), QVariant(QStringLiteral("-1,-1,-1,-1")));
    saved.beginGroup(QStringLiteral("JvDBTreeView1_Font"));
    QCOMPARE(saved.value("Charset").toString(), "DEFAULT_CHARSET");
    QCOMPARE(saved.value("Color").toString(), "clWindowText");
    // The font height in pixels, negative: -11 for 8 points at 96 pixels per inch.
    QCOMPARE(saved.value("Height").toString(), "-11");
    QCOMPARE(saved.value("Name").toString(), "Sans Serif");
    QCOMPARE(saved.value("Orientation").toString(), "0");
    QCOMPARE(saved.value("Pitch").toString(), "fpDefault");
    QCOMPARE(saved.value("Size").toString(), "8");
    QCOMPARE(saved.value("Quality").toString(), "fqDefault");
    QCOMPARE(saved.value("Style/fsBold").toString(), "FALSE");
}

void TestWindowSettings::normalPlacementRoundTrip()
{
    StoredFont font{designFont(), QColor()};
    {
        std::unique_ptr<WindowSettings> storage;
        auto window = restoredWindow(font, storage);
        window->show();
        window->setGeometry(100, 80, 600, 420);
        QVERIFY(storage->savePlacement(font));
    }
    // The 600x420 rectangle at 100,80 is stored as its right and bottom edges, 700 and 500.
    QCOMPARE(stored("NormPos").toString(), "100,80,700,500");

    std::unique_ptr<WindowSettings> storage;
    auto window = restoredWindow(font, storage);
    // The geometry is applied during the restore, before the window is shown, and showing it does
    // not move it.
    QVERIFY(storage->placementApplied());
    QCOMPARE(window->geometry(), QRect(100, 80, 600, 420));
    window->show();
    QCOMPARE(window->geometry(), QRect(100, 80, 600, 420));
    QVERIFY(!window->isMaximized());
    QVERIFY(!window->isMinimized());
}

void TestWindowSettings::maximizedRoundTrip()
{
    StoredFont font{designFont(), QColor()};
    {
        std::unique_ptr<WindowSettings> storage;
        auto window = restoredWindow(font, storage);
        window->setGeometry(100, 80, 600, 420);
        window->showMaximized();
        QVERIFY(window->isMaximized());
        // Saved after closing. NormPos still holds the normal rectangle, not the maximized one.
        window->close();
        QVERIFY(storage->savePlacement(font));
    }
    QCOMPARE(stored("ShowCmd").toString(), "3");
    QCOMPARE(stored("NormPos").toString(), "100,80,700,500");

    std::unique_ptr<WindowSettings> storage;
    auto window = restoredWindow(font, storage);
    window->show();
    // The maximized state is restored when shown, and showNormal returns to the saved normal
    // rectangle.
    QVERIFY(window->isMaximized());
    window->showNormal();
    QCOMPARE(window->geometry(), QRect(100, 80, 600, 420));
}

void TestWindowSettings::minimizedRoundTrip_data()
{
    // Flags is 2 when the window was minimized from maximized and 0 when minimized from normal.
    QTest::addColumn<bool>("fromMaximized");
    QTest::addColumn<QString>("flags");
    QTest::newRow("from normal") << false << "0";
    // Minimized from maximized: restoring brings the maximized window back.
    QTest::newRow("from maximized") << true << "2";
}

void TestWindowSettings::minimizedRoundTrip()
{
    QFETCH(bool, fromMaximized);
    QFETCH(QString, flags);
    StoredFont font{designFont(), QColor()};
    {
        std::unique_ptr<WindowSettings> storage;
        auto window = restoredWindow(font, storage);
        window->setGeometry(100, 80, 600, 420);
        window->show();
        if (fromMaximized)
            window->showMaximized();
        window->showMinimized();
        QVERIFY(storage->savePlacement(font));
    }
    QCOMPARE(stored("ShowCmd").toString(), "2");
    QCOMPARE(stored("Flags").toString(), flags);
    QCOMPARE(stored("NormPos").toString(), "100,80,700,500");

    std::unique_ptr<WindowSettings> storage;
    auto window = restoredWindow(font, storage);
    // The minimize is held until the window is shown, so right after the restore it is not
    // minimized yet, though a maximized state is already set.
    QVERIFY(storage->minimizeQueued());
    QVERIFY(!window->isMinimized());
    QCOMPARE(window->isMaximized(), fromMaximized);
    window->show();
    // The state change is delivered through events, so the check retries until it holds.
    QTRY_VERIFY(window->isMinimized());

    // Closed again while minimized: the next run still knows where the window goes back to.
    QVERIFY(storage->savePlacement(font));
    QCOMPARE(stored("ShowCmd").toString(), "2");
    QCOMPARE(stored("Flags").toString(), flags);

    // Brought back from the taskbar.
    if (isOffscreen()) {
        // No window manager: the platform clears the minimized state only.
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    } else {
        // Once the window manager has iconified the window, it maps it again, as a taskbar asks.
        QTRY_VERIFY(!window->windowHandle()->isExposed());
        // Needs xdotool and a real X11 session. It activates the window by its native ID.
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("windowactivate"), QString::number(window->winId())}),
                 0);
    }
    QTRY_VERIFY(!window->isMinimized());
    // Comes back maximized exactly when it was minimized from maximized.
    QTRY_COMPARE(window->isMaximized(), fromMaximized);
    window->showNormal();
    // The offscreen platform forgets the normal rectangle of a window minimized while maximized; a
    // window manager keeps it (test_windowsettings_wm).
    if (!isOffscreen())
        QTRY_COMPARE(window->geometry(), QRect(100, 80, 600, 420));
}

void TestWindowSettings::minimizedReportedWithoutMaximized()
{
    StoredFont font{designFont(), QColor()};
    std::unique_ptr<WindowSettings> storage;
    auto window = restoredWindow(font, storage);
    window->showMaximized();
    window->showMinimized();
    // What the X11 platform reports once the window manager has iconified a maximized window: the
    // manager keeps it maximized and brings it back so.
    window->setWindowState(Qt::WindowMinimized);
    QVERIFY(storage->savePlacement(font));
    QCOMPARE(stored("ShowCmd").toString(), "2");
    QCOMPARE(stored("Flags").toString(), "2");

    // Brought back maximized, made normal, then minimized from there: nothing left of the
    // maximized state.
    window->showMaximized();
    window->showNormal();
    window->showMinimized();
    QVERIFY(storage->savePlacement(font));
    // Once made normal, the remembered maximized state is dropped and Flags goes back to 0.
    QCOMPARE(stored("Flags").toString(), "0");
}

void TestWindowSettings::boldFontRoundTrip()
{
    // Saved through savePlacement without the window ever having this font.
    StoredFont chosen{designFont(), QColor()};
    chosen.font.setPointSize(12);
    chosen.font.setBold(true);
    {
        StoredFont font{designFont(), QColor()};
        std::unique_ptr<WindowSettings> storage;
        auto window = restoredWindow(font, storage);
        QVERIFY(storage->savePlacement(chosen));
    }
    QCOMPARE(stored("JvDBTreeView1_Font/Size").toString(), "12");
    // Twelve points at 96 pixels per inch is 12*96/72 = 16 pixels.
    QCOMPARE(stored("JvDBTreeView1_Font/Height").toString(), "-16");
    QCOMPARE(stored("JvDBTreeView1_Font/Style/fsBold").toString(), "TRUE");
    QCOMPARE(stored("JvDBTreeView1_Font/Style/fsItalic").toString(), "FALSE");
    QCOMPARE(stored("JvDBTreeView1_Font/Style/fsUnderline").toString(), "FALSE");
    QCOMPARE(stored("JvDBTreeView1_Font/Style/fsStrikeOut").toString(), "FALSE");

    // A new run starting from the design font. Only what was read from the file can make it
    // 12-point bold.
    StoredFont font{designFont(), QColor()};
    std::unique_ptr<WindowSettings> storage;
    auto window = restoredWindow(font, storage);
    QCOMPARE(font.font.pointSize(), 12);
    QVERIFY(font.font.bold());
    QVERIFY(!font.font.italic());
    QVERIFY(!font.font.underline());
    QCOMPARE(font.font.family(), chosen.font.family());
}

void TestWindowSettings::colorRoundTrip()
{
    // The restore starts from QColor(1, 2, 3), so a returned colour equal to the saved one proves
    // it was read from the file.
    const auto saveAndRestore = [this](const QColor& color) {
        {
            StoredFont font{designFont(), QColor()};
            std::unique_ptr<WindowSettings> storage;
            auto window = restoredWindow(font, storage);
            storage->savePlacement(StoredFont{designFont(), color});
        }
        StoredFont font{designFont(), QColor(1, 2, 3)};
        std::unique_ptr<WindowSettings> storage;
        auto window = restoredWindow(font, storage);
        return font.color;
    };
    // An invalid colour is stored as clWindowText and reads back invalid.
    QCOMPARE(saveAndRestore(QColor()), QColor());
    QCOMPARE(stored("JvDBTreeView1_Font/Color").toString(), "clWindowText");
    QCOMPARE(saveAndRestore(QColor(Qt::red)), QColor(Qt::red));
    QCOMPARE(stored("JvDBTreeView1_Font/Color").toString(), "clRed");
    // Other colours are stored as a number with red in the low byte: 0x12, 0x34, 0x56 becomes
    // 0x563412.
    QCOMPARE(saveAndRestore(QColor(0x12, 0x34, 0x56)), QColor(0x12, 0x34, 0x56));
    QCOMPARE(stored("JvDBTreeView1_Font/Color").toString(), QString::number(0x563412));
}

void TestWindowSettings::savedStoreRestoresEverything()
{
    writeStore(SavedStore);
    StoredFont font{designFont(), QColor()};
    std::unique_ptr<WindowSettings> storage;
    auto window = restoredWindow(font, storage);
    // ShowCmd=3 sets the maximized state before showing, while the geometry is the saved normal
    // rectangle.
    QCOMPARE(window->geometry(), QRect(100, 80, 600, 420));
    QVERIFY(window->windowState() & Qt::WindowMaximized);
    QCOMPARE(font.font.family(), "Liberation Serif");
    QCOMPARE(font.font.pointSize(), 14);
    QVERIFY(font.font.fixedPitch());
    QVERIFY(font.font.bold());
    QVERIFY(font.font.italic());
    QVERIFY(font.font.underline());
    QVERIFY(!font.font.strikeOut());
    // fqNonAntialiased becomes the NoAntialias strategy, and fpFixed becomes a fixed pitch.
    QVERIFY(font.font.styleStrategy() & QFont::NoAntialias);
    // clWindowText in the file gives an invalid colour.
    QVERIFY(!font.color.isValid());
}

// The NormPos variant named for the current screen size, 800x800, is used over the plain NormPos.
// A variant for another size is ignored. An empty variant for this size means no placement at all,
// so even the plain one is not used.
void TestWindowSettings::desktopSizeVariant_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("named for this desktop wins")
        << QByteArray("[Form1Placement]\nNormPos=\"100,80,700,500\"\nNormPos%28800x800%29=\"150,90,650,490\"\n")
        << QRect(150, 90, 500, 400);
    QTest::newRow("another desktop's is not used")
        << QByteArray("[Form1Placement]\nNormPos=\"100,80,700,500\"\nNormPos%281920x1080%29=\"150,90,650,490\"\n")
        << QRect(100, 80, 600, 420);
    QTest::newRow("empty value for this desktop means none")
        << QByteArray("[Form1Placement]\nNormPos=\"100,80,700,500\"\nNormPos%28800x800%29=\n")
        << QRect(19, 145, 762, 509);
}

void TestWindowSettings::desktopSizeVariant()
{
    QFETCH(QByteArray, content);
    QFETCH(QRect, geometry);
    writeStore(content);
    StoredFont font{designFont(), QColor()};
    std::unique_ptr<WindowSettings> storage;
    auto window = restoredWindow(font, storage);
    QCOMPARE(window->geometry(), geometry);
}

// Each row changes SavedStore so that the placement is refused. The sized variant is removed so
// that the altered plain NormPos is the one read.
void TestWindowSettings::placementNotApplied_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray norm = "NormPos=\"100,80,700,500\"\n";
    const QByteArray sized = "NormPos%28800x800%29=\"100,80,700,500\"\n";
    QTest::newRow("other pixel density") << replaced(SavedStore, "PixelsPerInch=96", "PixelsPerInch=120");
    QTest::newRow("off every screen") << replaced(replaced(SavedStore, norm, "NormPos=\"900,80,1500,500\"\n"), sized,
                                                  "");
    QTest::newRow("left corner off the screen")
        << replaced(replaced(SavedStore, norm, "NormPos=\"-20,80,700,500\"\n"), sized, "");
    QTest::newRow("bottom right corner off the screen")
        << replaced(replaced(SavedStore, norm, "NormPos=\"100,80,700,801\"\n"), sized, "");
    QTest::newRow("left equals right") << replaced(replaced(SavedStore, norm, "NormPos=\"300,80,300,500\"\n"), sized,
                                                   "");
    QTest::newRow("left beyond right") << replaced(replaced(SavedStore, norm, "NormPos=\"700,80,100,500\"\n"), sized,
                                                   "");
    QTest::newRow("top beyond bottom") << replaced(replaced(SavedStore, norm, "NormPos=\"100,500,700,80\"\n"), sized,
                                                   "");
    // Right minus left and bottom minus top would not fit in an int.
    QTest::newRow("huge numbers") << replaced(
        replaced(SavedStore, norm, "NormPos=\"-2147483648,-2147483648,2147483647,2147483647\"\n"), sized, "");
}

void TestWindowSettings::placementNotApplied()
{
    QFETCH(QByteArray, content);
    writeStore(content);
    StoredFont font{designFont(), QColor()};
    std::unique_ptr<WindowSettings> storage;
    auto window = restoredWindow(font, storage);
    // Only the rectangle is refused. The maximized state and the font are still restored.
    QVERIFY(!storage->placementApplied());
    QCOMPARE(window->geometry(), QRect(19, 145, 762, 509));
    QVERIFY(window->windowState() & Qt::WindowMaximized);
    QCOMPARE(font.font.pointSize(), 14);
    QVERIFY(font.font.bold());
}

// Both read as -1; the second wraps as integerText shows.
void TestWindowSettings::negativeVersionRestoresNothing_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::newRow("minus one") << QByteArray("-1");
    QTest::newRow("as unsigned 32-bit") << QByteArray("4294967295");
}

void TestWindowSettings::negativeVersionRestoresNothing()
{
    QFETCH(QByteArray, version);
    // A negative version restores nothing: the window stays at its design placement, not
    // maximized, with the design font.
    writeStore(replaced(SavedStore, "FormVersion=0", "FormVersion=" + version));
    StoredFont font{designFont(), QColor()};
    std::unique_ptr<WindowSettings> storage;
    auto window = restoredWindow(font, storage);
    QCOMPARE(window->geometry(), QRect(19, 145, 762, 509));
    QVERIFY(!(window->windowState() & Qt::WindowMaximized));
    QCOMPARE(font.font, designFont());

    // Saving after that writes version 0 and the current state, not the values left in the file.
    QVERIFY(storage->savePlacement(font));
    QCOMPARE(stored("FormVersion").toString(), "0");
    QCOMPARE(stored("ShowCmd").toString(), "1");
    QCOMPARE(stored("NormPos").toString(), "19,145,781,654");
    QCOMPARE(stored("JvDBTreeView1_Font/Size").toString(), "8");
}

// Font values are read in a fixed order, and the first unreadable one stops the reading: earlier
// values are applied, that one and later ones are not. For example, a bad Name leaves the design
// family, but Height -16 has already made the size 12 points. A bad Size leaves 12, while the
// fixed pitch read before it stays.
void TestWindowSettings::unreadableFontValueStops_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("by");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("fixedPitch");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("noAntialias");

    const QString design = QStringLiteral("Sans Serif");
    const QString serif = QStringLiteral("Liberation Serif");
    // Read in the order Charset, Color, Height, Name, Orientation, Pitch, Size, Style, Quality.
    QTest::newRow("charset") << QByteArray("Charset=DEFAULT_CHARSET") << QByteArray("Charset=KLINGON_CHARSET") << design
                             << 8 << false << false << false << false;
    QTest::newRow("charset out of range") << QByteArray("Charset=DEFAULT_CHARSET") << QByteArray("Charset=300")
                                          << design << 8 << false << false << false << false;
    QTest::newRow("colour") << QByteArray("Color=clWindowText") << QByteArray("Color=clPlaid") << design << 8 << false
                            << false << false << false;
    QTest::newRow("height, a word") << QByteArray("Height=-16") << QByteArray("Height=tall") << design << 8 << false
                                    << false << false << false;
    QTest::newRow("height, absurd") << QByteArray("Height=-16") << QByteArray("Height=-2000000000") << design << 8
                                    << false << false << false << false;
    QTest::newRow("name, not text") << QByteArray("Name=Liberation Serif") << QByteArray("Name=@ByteArray(x)") << design
                                    << 12 << false << false << false << false;
    // One character more than the longest text the store reads.
    QTest::newRow("name, longer than any text read")
        << QByteArray("Name=Liberation Serif") << "Name=" + QByteArray(SettingsStore::maximumTextLength + 1, 'x')
        << design << 12 << false << false << false << false;
    QTest::newRow("orientation") << QByteArray("Orientation=0") << QByteArray("Orientation=upright") << serif << 12
                                 << false << false << false << false;
    QTest::newRow("pitch") << QByteArray("Pitch=fpFixed") << QByteArray("Pitch=fpWide") << serif << 12 << false << false
                           << false << false;
    QTest::newRow("size") << QByteArray("Size=14") << QByteArray("Size=14.5") << serif << 12 << true << false << false
                          << false;
    QTest::newRow("italic") << QByteArray("fsItalic=TRUE") << QByteArray("fsItalic=perhaps") << serif << 14 << true
                            << true << false << false;
    QTest::newRow("quality") << QByteArray("Quality=fqNonAntialiased") << QByteArray("Quality=fqBest") << serif << 14
                             << true << true << true << false;
    QTest::newRow("all readable") << QByteArray("Quality=fqNonAntialiased") << QByteArray("Quality=fqNonAntialiased")
                                  << serif << 14 << true << true << true << true;
    // A missing Name is not unreadable: the reading goes on past it, and only the family stays the
    // design one.
    QTest::newRow("name missing") << QByteArray("JvDBTreeView1_Font\\Name=Liberation Serif\n") << QByteArray() << design
                                  << 14 << true << true << true << true;
    QTest::newRow("booleans as words and numbers")
        << QByteArray("fsItalic=TRUE") << QByteArray("fsItalic=1") << serif << 14 << true << true << true << true;
}

void TestWindowSettings::unreadableFontValueStops()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, by);
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(bool, fixedPitch);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, noAntialias);
    writeStore(replaced(SavedStore, line, by));

    StoredFont font{designFont(), QColor()};
    std::unique_ptr<WindowSettings> storage;
    auto window = restoredWindow(font, storage);
    QCOMPARE(font.font.family(), family);
    QCOMPARE(font.font.pointSize(), pointSize);
    QCOMPARE(font.font.fixedPitch(), fixedPitch);
    QCOMPARE(font.font.bold(), bold);
    QCOMPARE(font.font.italic(), italic);
    QCOMPARE(bool(font.font.styleStrategy() & QFont::NoAntialias), noAntialias);
    // The placement was restored before the font.
    QCOMPARE(window->geometry(), QRect(100, 80, 600, 420));
}

void TestWindowSettings::withoutRestoreOnlyVersionIsWritten()
{
    // Without restorePlacement, saving only rewrites FormVersion. The other values stay as the
    // file had them, not as the window is.
    writeStore(replaced(SavedStore, "FormVersion=0", "FormVersion=-5"));
    auto window = designWindow();
    auto storage = this->storage(window.get());
    QVERIFY(storage->savePlacement(StoredFont{designFont(), QColor()}));
    QCOMPARE(stored("FormVersion").toString(), "0");
    QCOMPARE(stored("NormPos").toString(), "100,80,700,500");
    QCOMPARE(stored("ShowCmd").toString(), "3");
    QCOMPARE(stored("JvDBTreeView1_Font/Size").toString(), "14");
}

void TestWindowSettings::damagedStoreOpensCentred_data()
{
    QTest::addColumn<QByteArray>("content");
    QByteArray binary;
    // Since 37 is odd, i*37 modulo 256 passes through every byte value in each run of 256, so the
    // 1024 bytes hold each value four times.
    for (int i = 0; i < 1024; ++i)
        binary.append(char((i * 37) & 0xFF));
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("text garbage") << QByteArray(
        "Lorem ipsum = dolor\n[[[\n=\n\\\\\\\n\"unclosed\n;;;\n[Form1Placement\n");
    QTest::newRow("binary") << binary;
    QTest::newRow("binary after the section")
        << QByteArray("[Form1Placement]\nNormPos=\"") + binary + QByteArray("\"\nShowCmd=") + binary;
    // A UTF-16 byte-order mark followed by the start of the section name with zero bytes between
    // the characters.
    QTest::newRow("UTF-16") << QByteArray("\xff\xfe[\0F\0o\0r\0m\0", 12) + binary;
    // Cuts 16 bytes after the start of "NormPos=", inside the quoted value.
    QTest::newRow("truncated inside NormPos") << SavedStore.left(SavedStore.indexOf("NormPos=") + 16);
    QTest::newRow("truncated inside a name") << SavedStore.left(SavedStore.indexOf("NormPos=") + 4);
    // Seventeen bytes are just the section header line and its newline.
    QTest::newRow("truncated after the section") << SavedStore.left(17);
    QTest::newRow("wrong types") << QByteArray("[Form1Placement]\n"
                                               "FormVersion=@Rect(1 2 3 4)\n"
                                               "Flags=@ByteArray(\\0\\x1)\n"
                                               "MinMaxPos=@Size(1 2)\n"
                                               "NormPos=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x18)\n"
                                               "NormPos%28800x800%29=@Invalid()\n"
                                               "PixelsPerInch=@Point(96 96)\n"
                                               "ShowCmd=maximized\n"
                                               "JvDBTreeView1_Font=@ByteArray(font)\n"
                                               "JvDBTreeView1_Font\\Size=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\xe)\n");
    // Unquoted commas make QSettings read a list where one value is expected.
    QTest::newRow("list where a number is") << QByteArray("[Form1Placement]\n"
                                                          "NormPos=100,80,700\n"
                                                          "ShowCmd=3,3\n"
                                                          "PixelsPerInch=96,96\n");
    QTest::newRow("numbers where text is") << QByteArray("[Form1Placement]\nNormPos=1\nMinMaxPos=2\n"
                                                         "JvDBTreeView1_Font\\Name=12\n");
}

void TestWindowSettings::damagedStoreOpensCentred()
{
    QFETCH(QByteArray, content);
    writeStore(content);
    StoredFont font{designFont(), QColor()};
    {
        std::unique_ptr<WindowSettings> storage;
        auto window = restoredWindow(font, storage);
        // Whatever the damage, the window keeps its design rectangle and the point size stays
        // positive and bounded.
        QCOMPARE(window->geometry(), QRect(19, 145, 762, 509));
        QVERIFY(font.font.pointSize() > 0 && font.font.pointSize() <= 1638);
        window->show();
        QVERIFY(!window->isMaximized());
        QVERIFY(storage->savePlacement(font));
    }
    // The next run reads what this one wrote.
    std::unique_ptr<WindowSettings> storage;
    auto window = restoredWindow(font, storage);
    // What was saved after a damaged file must itself be readable and applied.
    QVERIFY(storage->placementApplied());
    QCOMPARE(window->geometry(), QRect(19, 145, 762, 509));
}

// Needs a full GUI application because the tests create widgets.
QTEST_MAIN(TestWindowSettings)
#include "test_windowsettings.moc"
