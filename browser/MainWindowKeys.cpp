// The keyboard path through the main window: to the search box, to the results, to the tree.
#include "MainWindow.h"

#include "ClassifierTreeView.h"
#include "SearchResultsModel.h"
#include "SearchService.h"
#include "TextHelpers.h"

#include "SearchResultsView.h"
#include <QAbstractItemView>
#include <QLineEdit>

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
            // The first result takes the focus once the answer has come.
            search();
            m_resultsWanted = true;
            return true;
        }
        if (m_resultsModel->rowCount() == 0)
            return false;
        m_resultsView->focusFirst();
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
