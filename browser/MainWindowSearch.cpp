// The search side of the main window: the search, Enter in the search box, opening a result in
// the tree, and the hints over the results.
#include "MainWindow.h"

#include "AbbreviationDictionary.h"
#include "ClassifierSearch.h"
#include "ClassifierTreeView.h"
#include "Database.h"
#include "PlainMessage.h"
#include "SearchEngine.h"
#include "SearchResultsModel.h"
#include "SearchText.h"
#include "TextHelpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>

void MainWindow::search()
{
    if (m_loading) {
        m_searchPending = true;
        return;
    }
    const QString text = SearchText::clean(m_searchEdit->text());
    if (!SearchText::isSpecificEnough(text)) {
        PlainMessage::show(QApplication::activeWindow(), QString(), QStringLiteral("Пожалуйста, конкретизируйте поиск"));
        return;
    }
    m_resultsModel->close();
    const ResultSet literal = ClassifierSearch::run(*m_database, text);
    if (const SearchEngine* engine = searchEngine()) {
        const SearchOutcome outcome = engine->search(m_searchEdit->text(), SearchEngine::idsOf(literal));
        m_resultsModel->open(outcome, *engine);
        m_searchStatus->setText(outcome.description);
    } else {
        m_resultsModel->open(literal);
        m_searchStatus->setText(QStringLiteral("Найдено: %1").arg(m_resultsModel->rowCount()));
    }
    if (m_resultsModel->rowCount() == 0)
        PlainMessage::show(this, applicationTitle(), QStringLiteral("Ничего не найдено"));
}

const SearchEngine* MainWindow::searchEngine()
{
    if (!m_searchEngine) {
        m_engineRows = classifierRows();
        if (!m_engineRows || m_engineRows->size() == 0)
            return nullptr;
        m_searchEngine = std::make_unique<SearchEngine>(
            *m_engineRows, AbbreviationDictionary::load(AbbreviationDictionary::defaultPath(m_executableDir)));
    }
    return m_searchEngine.get();
}

void MainWindow::searchOnEnter(int key)
{
    // Enter (either key) in the search box runs the search, whatever Shift, Ctrl or Alt say.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && searchBoxFocused())
        m_searchButton->click();
}

void MainWindow::openResultInTree()
{
    if (!m_resultsModel->isOpen())
        return;
    const QModelIndex current = m_resultsView->currentIndex();
    m_tree->revealRecord(m_resultsModel->recordId(current.isValid() ? current.row() : 0));
}

bool MainWindow::showResultsHint(QWidget* area, const QPoint& pos, const QPoint& globalPos)
{
    QString hint;
    if (area == m_resultsView->viewport()) {
        const QModelIndex index = m_resultsView->indexAt(pos);
        if (!index.isValid())
            return false;
        hint = index.data().toString();
    } else {
        const int section = m_resultsView->horizontalHeader()->logicalIndexAt(pos);
        if (section < 0)
            return false;
        hint = m_resultsModel->headerData(section, Qt::Horizontal).toString();
    }
    QToolTip::showText(globalPos, trimBlanks(hint), area);
    return true;
}
