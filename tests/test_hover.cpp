#include "BalloonHint.h"
#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "ConnectionSettings.h"
#include "ErrorReporter.h"
#include "ScratchDatabase.h"
#include "TreeFixture.h"
#include "MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDialog>
#include <QLineEdit>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

// The font command, the settings carried to the next run, and the balloon over tree entries,
// on the real main window.
class TestHover : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void balloonShowsAfterDelayAtFirstPoint();
    void moveWithinRowDoesNotRestart();
    void enteringGridCancelsPending();
    void sameEntryAgainShowsNone();
    void fontDialogAccepted();
    void fontDialogCancelled();
    void fontCarriedToNextRun();

private:
    void moveOverTree(const QPoint& pos);
    QPoint rowPoint(int row, int x) const;
    void answerFontDialog(const QFont& font, bool accept);
    std::unique_ptr<ScratchDatabase> m_scratch;
    std::unique_ptr<MainWindow> m_window;
};

void TestHover::initTestCase()
{
    ConnectionSettings::ensureLockDirectory();
    m_scratch = std::make_unique<ScratchDatabase>(treeFixtureRows());
    ErrorReporter::setPresenter([](const QString& m) {
        qWarning("unexpected report: %s", qPrintable(m));
        return ErrorReporter::Choice::Continue;
    });
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zemrion"), QStringLiteral("MKB10")).clear();
}

void TestHover::init()
{
    m_window = std::make_unique<MainWindow>(QStringList(), m_scratch->dir());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestHover::cleanup()
{
    m_window.reset();
}

void TestHover::moveOverTree(const QPoint& pos)
{
    QWidget* viewport = m_window->JvDBTreeView1->viewport();
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

QPoint TestHover::rowPoint(int row, int x) const
{
    const QRect rect = m_window->JvDBTreeView1->visualRect(m_window->DataSource1->index(row, 0));
    return QPoint(x, rect.center().y());
}

void TestHover::balloonShowsAfterDelayAtFirstPoint()
{
    QElapsedTimer clock;
    clock.start();
    const QPoint first = rowPoint(1, 40);
    moveOverTree(first);
    QCOMPARE(m_window->BalloonHint1->title(), QStringLiteral("B class"));
    QTRY_VERIFY_WITH_TIMEOUT(m_window->BalloonHint1->isVisible(), 3000);
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed >= 1150 && elapsed < 4000, qPrintable(QString::number(elapsed)));
    QCOMPARE(m_window->BalloonHint1->mapToGlobal(m_window->BalloonHint1->stemTip()),
             m_window->JvDBTreeView1->viewport()->mapToGlobal(first));
    QCOMPARE(m_window->BalloonHint1->shownTitle(), QStringLiteral("B class"));
}

void TestHover::moveWithinRowDoesNotRestart()
{
    const QPoint first = rowPoint(0, 30);
    moveOverTree(first);
    QTest::qWait(400);
    const int remaining = m_window->Timer2->remainingTime();
    moveOverTree(rowPoint(0, 90));
    QVERIFY(m_window->Timer2->remainingTime() <= remaining);
    QCOMPARE(m_window->FHintPos, m_window->JvDBTreeView1->viewport()->mapToGlobal(first));
}

void TestHover::enteringGridCancelsPending()
{
    moveOverTree(rowPoint(0, 30));
    QVERIFY(m_window->Timer2->isActive());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(m_window->DBGrid1, &enter);
    QVERIFY(!m_window->Timer2->isActive());
    QTest::qWait(1500);
    QVERIFY(!m_window->BalloonHint1->isVisible());
}

void TestHover::sameEntryAgainShowsNone()
{
    moveOverTree(rowPoint(0, 30));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(m_window->SpTBXEdit1, &enter);
    moveOverTree(QPoint(30, m_window->JvDBTreeView1->viewport()->height() - 3)); // empty space below
    moveOverTree(rowPoint(0, 60));
    QVERIFY(!m_window->Timer2->isActive());
    QTest::qWait(1500);
    QVERIFY(!m_window->BalloonHint1->isVisible());
}

void TestHover::answerFontDialog(const QFont& font, bool accept)
{
    QTimer::singleShot(100, [font, accept] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->setCurrentFont(font);
        accept ? dialog->accept() : dialog->reject();
    });
}

void TestHover::fontDialogAccepted()
{
    QFont chosen(QStringLiteral("DejaVu Serif"), 12);
    chosen.setBold(true);
    answerFontDialog(chosen, true);
    m_window->SpTBXItem3->trigger();
    QVERIFY(m_window->JvDBTreeView1->font().bold());
    QCOMPARE(m_window->JvDBTreeView1->font().pointSize(), 12);
    QCOMPARE(m_window->DBGrid1->font(), m_window->JvDBTreeView1->font());
}

void TestHover::fontDialogCancelled()
{
    const QFont before = m_window->JvDBTreeView1->font();
    QFont other(QStringLiteral("DejaVu Sans Mono"), 20);
    answerFontDialog(other, false);
    m_window->SpTBXItem3->trigger();
    QCOMPARE(m_window->JvDBTreeView1->font(), before);
    QCOMPARE(m_window->DBGrid1->font(), before);
}

void TestHover::fontCarriedToNextRun()
{
    QFont chosen(QStringLiteral("DejaVu Sans"), 12);
    chosen.setBold(true);
    answerFontDialog(chosen, true);
    m_window->SpTBXItem3->trigger();
    m_window.reset(); // saves at destruction

    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zemrion"), QStringLiteral("MKB10"));
    QCOMPARE(store.value(QStringLiteral("Form1Placement/JvDBTreeView1_Font/Style/fsBold")).toString(), QStringLiteral("TRUE"));
    QCOMPARE(store.value(QStringLiteral("Form1Placement/JvDBTreeView1_Font/Style/fsItalic")).toString(), QStringLiteral("FALSE"));
    QCOMPARE(store.value(QStringLiteral("Form1Placement/JvDBTreeView1_Font/Size")).toInt(), 12);
    QCOMPARE(store.value(QStringLiteral("Form1Placement/FormVersion")).toInt(), 0);

    init();
    QVERIFY(m_window->JvDBTreeView1->font().bold());
    QCOMPARE(m_window->JvDBTreeView1->font().pointSize(), 12);
    QCOMPARE(m_window->DBGrid1->font(), m_window->JvDBTreeView1->font());
    QCOMPARE(m_window->fontDialogFont(), m_window->JvDBTreeView1->font());
}

QTEST_MAIN(TestHover)
#include "test_hover.moc"
