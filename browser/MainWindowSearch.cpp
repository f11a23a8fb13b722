// The search side of the main window: the search, Enter in the search box, opening a result in
// the tree, and the hints over the results.
#include "MainWindow.h"

#include "ClassifierTreeView.h"
#include "ElidedLabel.h"
#include "EntryText.h"
#include "Database.h"
#include "PlainMessage.h"
#include "SearchService.h"
#include "SearchSuggestions.h"
#include "SearchResultsModel.h"
#include "SearchText.h"
#include "SearchWording.h"
#include "TextHelpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>

#include <limits>

void MainWindow::search()
{
    if (m_loading) {
        m_searchPending = true;
        return;
    }
    m_suggestions->close();
    m_transientStatus.clear();
    const QString boxText = m_searchEdit->text();
    if (!SearchService::accepts(boxText)) {
        PlainMessage::show(QApplication::activeWindow(), QString(), QStringLiteral("Пожалуйста, конкретизируйте поиск"));
        return;
    }
    rememberSearch(trimBlanks(boxText));
    if (!m_searchOnEnter) {
        // The start could not connect (another process held the file, say): the search tries
        // every attempt of the start again, and runs once the classification has arrived.
        m_resultsModel->close();
        m_suggestions->setAnsweredText({});
        m_searchPending = true;
        reloadClassification();
        return;
    }
    // A statement that fails leaves the list closed: the previous result is gone already.
    m_resultsModel->close();
    m_suggestions->setAnsweredText({});
    const SearchService::Result result = m_searchService->run(*m_database, boxText);
    if (const SearchEngine* engine = m_searchService->engine()) {
        m_resultsModel->open(result.outcome, *engine);
        showResults(boxText, describedWithDoubt(result.outcome));
    } else {
        m_resultsModel->open(result.literal);
        showResults(boxText, QStringLiteral("Найдено: %1").arg(m_resultsModel->rowCount()));
    }
    if (m_resultsModel->rowCount() == 0)
        PlainMessage::show(this, applicationTitle(), QStringLiteral("Ничего не найдено"));
}

void MainWindow::openSuggestion(qint64 id, const QString& text)
{
    const SearchEngine* engine = m_searchService->engine();
    if (!engine)
        return;
    m_transientStatus.clear();
    rememberSearch(trimBlanks(text));
    const SearchOutcome outcome = engine->suggest(engine->analyseTyping(text), std::numeric_limits<std::size_t>::max());
    m_resultsModel->open(outcome, *engine);
    showResults(text, describedWithDoubt(outcome));
    const int row = m_resultsModel->rowOfId(id);
    if (row >= 0)
        m_resultsView->setCurrentIndex(m_resultsModel->index(row, 0));
    m_tree->revealRecord(id);
    m_tree->setFocus(Qt::OtherFocusReason);
}

QString MainWindow::describedWithDoubt(const SearchOutcome& outcome)
{
    // The status line says when the first line may not be the code meant, and why.
    const QString description = SearchWording::description(outcome);
    if (outcome.sure || outcome.hits.empty())
        return description;
    return description + QStringLiteral("; первая строка — не наверняка: ") + SearchWording::doubt(outcome);
}

void MainWindow::showResults(const QString& query, const QString& description)
{
    m_resultsModel->setQuery(trimBlanks(query));
    m_suggestions->setAnsweredText(m_resultsModel->query());
    m_listDescription = QStringLiteral("«%1» — %2").arg(trimBlanks(query), description);
    updateListState();
}

void MainWindow::showStatus(const QString& message)
{
    m_transientStatus = message;
    updateListState();
}

void MainWindow::updateListState()
{
    // The list answers the text it was made for; once the box holds another, it is the previous
    // query's, and says so.
    const bool stale = m_resultsModel->isOpen() && trimBlanks(m_searchEdit->text()) != m_resultsModel->query();
    m_resultsModel->setStale(stale);
    QString status = m_listDescription;
    if (stale)
        status = QStringLiteral("Список — для прежнего запроса «%1»; Enter ищет то, что в поле поиска").arg(m_resultsModel->query());
    if (!m_transientStatus.isEmpty())
        status = m_transientStatus;
    if (!m_resultsModel->isOpen() && m_transientStatus.isEmpty())
        status.clear();
    if (!m_fallbackNote.isEmpty())
        status = status.isEmpty() ? m_fallbackNote
                 : status.endsWith(u'.') ? status + u' ' + m_fallbackNote
                                         : status + QStringLiteral(". ") + m_fallbackNote;
    m_searchStatus->setFullText(status);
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
        hint = trimBlanks(index.data().toString());
        const QString note = index.data(SearchResultsModel::NoteRole).toString();
        if (!note.isEmpty())
            hint += u'\n' + note;
        if (index.data(EntryText::HasSubdivisionsRole).toBool())
            hint += u'\n' + EntryText::subdivisionsHint.toString();
        for (const QString& detail : index.data(EntryText::DetailsRole).toStringList())
            hint += u'\n' + detail;
    } else {
        const int section = m_resultsView->horizontalHeader()->logicalIndexAt(pos);
        if (section < 0)
            return false;
        hint = trimBlanks(m_resultsModel->headerData(section, Qt::Horizontal).toString());
    }
    QToolTip::showText(globalPos, hint, area);
    return true;
}
