// The keyboard path through the main window: to the search box, to the results, to the tree.
#include "MainWindow.h"

#include "ClassifierTreeView.h"
#include "SearchResultsModel.h"
#include "SearchService.h"
#include "TextHelpers.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTableView>

void MainWindow::focusSearchBox()
{
    m_searchEdit->setFocus(Qt::ShortcutFocusReason);
    m_searchEdit->selectAll();
}

bool MainWindow::handleSearchBoxKey(int key)
{
    switch (key) {
    case Qt::Key_Down: {
        // To the first result, when there is one, of a list that answers the box's text: a text
        // typed since the list was made is searched for first (its suggestions, when they are
        // offered, have had the key before this).
        const QString text = trimBlanks(m_searchEdit->text());
        if (text.isEmpty())
            return false;
        if (!m_resultsModel->isOpen() || m_resultsModel->query() != text) {
            if (!SearchService::accepts(m_searchEdit->text()))
                return false;
            search();
            if (!m_resultsModel->isOpen() || m_resultsModel->query() != text)
                return true;
        }
        if (m_resultsModel->rowCount() == 0)
            return false;
        m_resultsView->setFocus(Qt::TabFocusReason);
        m_resultsView->setCurrentIndex(m_resultsModel->index(0, 0));
        return true;
    }
    case Qt::Key_Escape:
        if (m_searchEdit->text().isEmpty())
            return false;
        m_searchEdit->clear();
        return true;
    default:
        return false;
    }
}

bool MainWindow::handleResultsKey(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // As a double click does; the list keeps the focus for the next key.
    openResultInTree();
    m_resultsView->setFocus();
    return true;
}
