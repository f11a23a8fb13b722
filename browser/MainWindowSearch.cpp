// The search side of the main window: the search and its answer, Enter in the search box, opening a
// result in the tree.
#include "MainWindow.h"

#include "ClassifierSession.h"
#include "ClassifierTreeView.h"
#include "ElidedLabel.h"
#include "EntryText.h"
#include "PlainMessage.h"
#include "SearchResultsModel.h"
#include "SearchResultsView.h"
#include "SearchService.h"
#include "SearchSuggestions.h"
#include "SearchText.h"
#include "SearchWording.h"
#include "TextHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>

#include <limits>

void MainWindow::search()
{
    switch (m_session->state()) {
    case ClassifierSession::State::Loading:
        m_searchPending = true;
        return;
    case ClassifierSession::State::Searching:
        return; // the answer to the last Enter is still awaited
    default:
        break;
    }
    m_suggestions->close();
    m_transientStatus.clear();
    const QString boxText = m_searchEdit->text();
    if (!SearchService::accepts(boxText)) {
        PlainMessage::show(QApplication::activeWindow(), QString(),
                           QStringLiteral("Пожалуйста, конкретизируйте поиск"));
        return;
    }
    rememberSearch(trimBlanks(boxText));
    // A statement that fails leaves the list closed: the previous result is gone already.
    m_resultsModel->close();
    m_suggestions->setAnsweredText({});
    if (m_session->state() == ClassifierSession::State::Closed) {
        // The start could not connect (another process held the file, say), or the server stopped
        // answering: the search tries every attempt of the start again, and runs once the
        // classification has arrived.
        m_searchPending = true;
        startLoading(Now);
        return;
    }
    if (!m_session->search(boxText))
        return;
    m_searchedText = boxText;
    showSearching(true);
}

void MainWindow::searchAnswered()
{
    showSearching(false);
    ClassifierSession::Searched result = m_session->takeSearched();
    const QString boxText = std::exchange(m_searchedText, QString());
    const bool resultsWanted = std::exchange(m_resultsWanted, false);
    if (result.error)
        std::rethrow_exception(result.error);
    // A suggestion taken while the server was being waited for has filled the list since: the
    // user's later choice stays.
    if (m_resultsModel->isOpen())
        return;
    if (const SearchEngine* engine = m_session->engine()) {
        m_resultsModel->open(result.answer.outcome, *engine);
        showResults(boxText, describedWithDoubt(result.answer.outcome));
    } else {
        m_resultsModel->open(result.answer.literal);
        showResults(boxText, SearchWording::found(m_resultsModel->rowCount()));
    }
    if (m_resultsModel->rowCount() == 0)
        PlainMessage::show(this, applicationTitle(), SearchWording::nothingFound());
    else if (resultsWanted && m_resultsModel->query() == trimBlanks(m_searchEdit->text()))
        m_resultsView->focusFirst();
}

void MainWindow::showSearching(bool searching)
{
    // A wait is felt after this long; a quicker answer comes without the status line appearing
    // and going again, each of which lays the whole window out anew.
    constexpr int waitFeltMs = 250;
    if (!m_searchWaitShown) {
        m_searchWaitShown = new QTimer(this);
        m_searchWaitShown->setSingleShot(true);
        m_searchWaitShown->setInterval(waitFeltMs);
        connect(m_searchWaitShown, &QTimer::timeout, statusBar(), &QStatusBar::show);
    }
    m_searchButton->setEnabled(!searching);
    if (searching) {
        setCursor(Qt::BusyCursor);
        statusBar()->showMessage(QStringLiteral("Идёт поиск…"));
        m_searchWaitShown->start();
    } else {
        m_searchWaitShown->stop();
        unsetCursor();
        statusBar()->clearMessage();
        statusBar()->hide();
    }
}

void MainWindow::openSuggestion(qint64 id, const QString& text)
{
    const SearchEngine* engine = m_session->engine();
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
    if (outcome.sure() || outcome.hits.empty())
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
        status = QStringLiteral("Список — для прежнего запроса «%1»; Enter ищет то, что в поле поиска")
                     .arg(m_resultsModel->query());
    if (!m_transientStatus.isEmpty())
        status = m_transientStatus;
    if (!m_resultsModel->isOpen() && m_transientStatus.isEmpty())
        status.clear();
    if (!m_fallbackNote.isEmpty())
        status = status.isEmpty()        ? m_fallbackNote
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
    if (const std::optional<qint64> id = m_resultsView->entryToOpen())
        m_tree->revealRecord(*id);
}
