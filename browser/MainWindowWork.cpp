// What the main window keeps of a user's work between runs: the splitter, the recent searches
// and copies, the entry selected at close, the code-only copy setting.
#include "MainWindow.h"

#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "SearchResultsView.h"
#include "SearchSuggestions.h"
#include "WorkSettings.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>

namespace {
// The design's widths: the results panel and its one column.
constexpr int designPanelWidth = 277;
constexpr int designColumnWidth = 249;
constexpr int designBoxWidth = 230;
} // namespace

void MainWindow::restoreWork()
{
    const QList<int> sizes = m_workSettings->splitterSizes();
    if (!sizes.isEmpty())
        m_splitter->setSizes(sizes);
    m_copyCodeOnlyAction->setChecked(m_workSettings->copyCodeOnly());
    m_suggestions->setRecentSearches(m_workSettings->recentSearches());
    m_suggestAction->setChecked(m_workSettings->suggestions());
    m_suggestions->setEntriesOffered(m_workSettings->suggestions());
    rebuildRecentMenu();
}

void MainWindow::revealLastEntry()
{
    // An entry that a newer classification no longer has is passed over quietly.
    if (const std::optional<qint64> id = m_workSettings->lastEntry(); id && m_treeModel->isOpen())
        m_tree->revealRecord(*id);
}

void MainWindow::rememberSearch(const QString& text)
{
    m_workSettings->addRecentSearch(text);
    m_suggestions->setRecentSearches(m_workSettings->recentSearches());
}

void MainWindow::fitResultsColumn()
{
    // The search box widens with the panel, the button keeping to its right.
    const int panelWidth = m_resultsPanel->width();
    m_searchEdit->setGeometry(11, 11, std::max(designBoxWidth + panelWidth - designPanelWidth, designBoxWidth / 2), 21);
    m_searchButton->move(m_searchEdit->geometry().right() + 5, 11);
    m_resultsView->horizontalHeader()->resizeSection(
        0, std::max(designColumnWidth + m_resultsPanel->width() - designPanelWidth, designColumnWidth / 2));
}

void MainWindow::saveWork()
{
    if (m_splitter->sizes().size() == 2 && m_resultsPanel->width() > 0)
        m_workSettings->setSplitterSizes(m_splitter->sizes());
    m_workSettings->setCopyCodeOnly(m_copyCodeOnlyAction->isChecked());
    if (m_treeModel->isOpen()) {
        const QModelIndex selected = m_tree->selectedNode();
        m_workSettings->setLastEntry(selected.isValid() ? std::optional<qint64>(m_treeModel->recordId(selected))
                                                        : std::nullopt);
    }
    m_workSettings->flush();
}
