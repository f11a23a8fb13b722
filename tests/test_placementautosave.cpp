#include "PlacementAutosave.h"
#include "SettingsStore.h"
#include "WindowSettings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

constexpr int DelayMs = 200;

enum Change { Move, Resize, Maximize, HolderFont, OtherFont, MoveWhileHidden, Nothing };

void apply(Change change, QWidget& window, QWidget& holder, QWidget& other)
{
    QFont larger = holder.font();
    larger.setPointSize(larger.pointSize() + 3);
    switch (change) {
    case Move:
        window.move(window.pos() + QPoint(17, 11));
        break;
    case Resize:
        window.resize(window.size() + QSize(23, 19));
        break;
    case Maximize:
        window.showMaximized();
        break;
    case HolderFont:
        holder.setFont(larger);
        break;
    case OtherFont:
        other.setFont(larger);
        break;
    case MoveWhileHidden:
        window.hide();
        window.move(window.pos() + QPoint(17, 11));
        break;
    case Nothing:
        break;
    }
}

} // namespace

class TestPlacementAutosave : public QObject
{
    Q_OBJECT
private slots:
    void savesAfterChange_data();
    void savesAfterChange();
    void burstOfMovesSavesOnce();
    void storedPlacementIsTheNewOne();
};

void TestPlacementAutosave::savesAfterChange_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("saves");
    QTest::newRow("move") << int(Move) << 1;
    QTest::newRow("resize") << int(Resize) << 1;
    QTest::newRow("maximize") << int(Maximize) << 1;
    QTest::newRow("font of the holder") << int(HolderFont) << 1;
    QTest::newRow("font of another widget") << int(OtherFont) << 0;
    QTest::newRow("move while hidden") << int(MoveWhileHidden) << 0;
    QTest::newRow("nothing") << int(Nothing) << 0;
}

void TestPlacementAutosave::savesAfterChange()
{
    QFETCH(int, change);
    QFETCH(int, saves);

    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto* holder = new QWidget(&window);
    auto* other = new QWidget(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int saved = 0;
    auto* autosave = new PlacementAutosave(
        &window, holder, [&saved] { ++saved; }, DelayMs);

    apply(Change(change), window, *holder, *other);
    QTest::qWait(DelayMs * 3);
    // A save that is due may still be late on a busy machine; none can come that is not due.
    QTRY_COMPARE(saved, saves);
    QVERIFY(!autosave->isPending());
}

void TestPlacementAutosave::burstOfMovesSavesOnce()
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int saved = 0;
    QElapsedTimer sinceLastMove;
    qint64 quietBeforeSave = -1;
    // Moves a twentieth of the delay apart: a machine would have to stall for most of the delay
    // between two of them before a save could come in the middle of the burst.
    constexpr int burstDelayMs = 2000;
    auto* autosave = new PlacementAutosave(
        &window, nullptr,
        [&] {
            ++saved;
            quietBeforeSave = sinceLastMove.elapsed();
        },
        burstDelayMs);

    for (int i = 0; i < 6; ++i) {
        window.move(window.pos() + QPoint(5, 3));
        sinceLastMove.start();
        QTest::qWait(burstDelayMs / 20);
        QVERIFY(autosave->isPending());
        QCOMPARE(saved, 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(saved, 1, burstDelayMs * 5);
    // A timer may end a little early, never by a tenth.
    QVERIFY2(quietBeforeSave >= burstDelayMs * 9 / 10, qPrintable(QString::number(quietBeforeSave)));
    QTest::qWait(burstDelayMs / 2);
    QCOMPARE(saved, 1);
}

// With the window settings: the file on disk holds the moved rectangle without the window closing.
void TestPlacementAutosave::storedPlacementIsTheNewOne()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("MKB10.ini"));
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    WindowSettings settings(&window, SettingsStore::openFile(file));
    QFont font = window.font();
    settings.restorePlacement(font);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    new PlacementAutosave(
        &window, nullptr, [&] { settings.savePlacement(font); }, DelayMs);

    window.setGeometry(131, 97, 321, 211);
    // The file's text, not a QSettings: those of one process share what is not yet written.
    const auto stored = [&file] {
        QFile text(file);
        return text.open(QIODevice::ReadOnly) ? text.readAll() : QByteArray();
    };
    QTRY_VERIFY(stored().contains("\nNormPos=\"131,97,452,308\"\n"));
}

QTEST_MAIN(TestPlacementAutosave)
#include "test_placementautosave.moc"
