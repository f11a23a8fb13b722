// The main window's font command and the balloon over tree entries.
#include "MainWindow.h"
#include "MainWindowObjectNames.h"

#include "BalloonDismissal.h"
#include "BalloonHint.h"
#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "EntryText.h"
#include "SearchResultsView.h"
#include "WrapText.h"

#include <QFontDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>

void MainWindow::createBalloon()
{
    m_balloon = new BalloonHint(this);
    m_balloonDelay = new QTimer(this);
    m_balloonDelay->setInterval(700);
    m_balloonDelay->setSingleShot(true);
    m_tree->setMouseTracking(true);
    m_tree->viewport()->setMouseTracking(true);
    m_searchPanel->setMouseTracking(true);
    m_searchPanel->installEventFilter(this);
    // The four controls whose mouse entry hides the balloon.
    for (QWidget* w : {static_cast<QWidget*>(m_searchEdit), static_cast<QWidget*>(m_searchButton),
                       static_cast<QWidget*>(m_resultsView), static_cast<QWidget*>(m_menuBar)})
        w->installEventFilter(this);
    // So does the pointer leaving the tree or the window, and any key. The watcher goes with the
    // balloon; while the window is being built or taken down there is nothing to hide.
    new BalloonDismissal(
        m_tree->viewport(),
        [this] {
            if (m_filtering)
                cancelBalloon();
        },
        m_balloon);
}

void MainWindow::chooseTreeFont()
{
    if (!m_fontDialog) {
        // Built on first use: listing the system's fonts is slow enough to notice at start-up.
        m_fontDialog = new QFontDialog(this);
        m_fontDialog->setObjectName(MainWindowObjectNames::fontDialog);
    }
    m_fontDialog->setCurrentFont(m_dialogFont);
    if (m_fontDialog->exec() != QDialog::Accepted)
        return;
    applyTreeFont(m_fontDialog->selectedFont());
}

void MainWindow::applyTreeFont(const QFont& font)
{
    m_tree->setFont(font);
    m_resultsView->setFont(font);
    // Result rows as high as a line of the font, whatever the style's default.
    m_resultsView->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
    m_dialogFont = font;
}

void MainWindow::scheduleBalloon(const QPoint& pos)
{
    const QModelIndex node = m_tree->indexAt(pos);
    if (!node.isValid() || node == m_hoveredIndex)
        return;
    m_hoveredIndex = node;
    m_balloon->hideHint();
    QString title = wrapText(EntryText::withMark(m_treeModel->text(node), m_treeModel->mark(node)));
    if (node.data(EntryText::HasSubdivisionsRole).toBool())
        title += QStringLiteral("\r\n") + EntryText::subdivisionsHint.toString();
    for (const QString& detail : node.data(EntryText::DetailsRole).toStringList())
        title += QStringLiteral("\r\n") + wrapText(detail);
    m_balloon->setTitle(title);
    m_balloonPos = m_tree->viewport()->mapToGlobal(pos);
    m_balloonDelay->start();
}

void MainWindow::showBalloon()
{
    m_balloon->showAt(m_balloonPos);
    m_balloonDelay->stop();
}

void MainWindow::cancelBalloon()
{
    m_balloon->hideHint();
    m_balloonDelay->stop();
}
