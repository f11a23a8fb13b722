// The main window's font command and the balloon over tree entries.
#include "MainWindow.h"

#include "BalloonHint.h"
#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "WrapText.h"

#include <QFontDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

void MainWindow::createHoverHint()
{
    BalloonHint1 = new BalloonHint(this);
    BalloonHint1->setObjectName(QStringLiteral("BalloonHint1"));
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(700);
    Timer2->setSingleShot(true);
    JvDBTreeView1->setMouseTracking(true);
    JvDBTreeView1->viewport()->setMouseTracking(true);
    SpTBXPanel2->setMouseTracking(true);
    SpTBXPanel2->installEventFilter(this);
    // The four controls whose mouse entry hides the balloon.
    for (QWidget* w : {static_cast<QWidget*>(SpTBXEdit1), static_cast<QWidget*>(SpTBXSpeedButton1),
                       static_cast<QWidget*>(DBGrid1), static_cast<QWidget*>(SpTBXToolbar1)})
        w->installEventFilter(this);
}

void MainWindow::SpTBXItem3Click()
{
    if (!FontDialog1) {
        // Built on first use: listing the system's fonts is slow enough to notice at start-up.
        FontDialog1 = new QFontDialog(this);
        FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
    }
    FontDialog1->setCurrentFont(m_dialogFont);
    if (FontDialog1->exec() != QDialog::Accepted)
        return;
    applyTreeFont(FontDialog1->selectedFont());
}

void MainWindow::applyTreeFont(const QFont& font)
{
    JvDBTreeView1->setFont(font);
    DBGrid1->setFont(font);
    // Grid rows as high as a line of the font, as a data grid has them.
    DBGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
    m_dialogFont = font;
}

void MainWindow::JvDBTreeView1MouseMove(const QPoint& pos)
{
    const QModelIndex node = JvDBTreeView1->indexAt(pos);
    if (!node.isValid() || node == FLastNode)
        return;
    FLastNode = node;
    BalloonHint1->hideHint();
    BalloonHint1->setTitle(wrapText(DataSource1->text(node)));
    FHintPos = JvDBTreeView1->viewport()->mapToGlobal(pos);
    Timer2->start();
}

void MainWindow::Timer2Timer()
{
    BalloonHint1->showAt(FHintPos);
    Timer2->stop();
}

void MainWindow::DBGrid1MouseEnter()
{
    BalloonHint1->hideHint();
    Timer2->stop();
}

void MainWindow::SpTBXPanel2MouseMove()
{
    BalloonHint1->hideHint();
    Timer2->stop();
}
