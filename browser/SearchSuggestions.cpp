#include "SearchSuggestions.h"

#include "SearchText.h"
#include "Suggester.h"
#include "SuggestionModel.h"
#include "SuggestionPopup.h"
#include "TextHelpers.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <utility>

namespace {
// Entries are suggested from the second character.
constexpr int entriesFrom = 2;
} // namespace

SearchSuggestions::SearchSuggestions(QLineEdit* box, QWidget* anchor, QWidget* popupParent)
    : QObject(box), m_box(box), m_anchor(anchor), m_popup(new SuggestionPopup(popupParent)),
      m_model(new SuggestionModel(this)), m_suggester(new Suggester(this)), m_holdLimit(new QTimer(this))
{
    m_popup->setModel(m_model);
    m_popup->setFont(box->font());
    m_holdLimit->setSingleShot(true);
    m_holdLimit->setInterval(holdLimitMs);
    connect(m_holdLimit, &QTimer::timeout, this, [this] {
        // No answer in time (the classification still loading, say): the keys go on as if it had
        // come empty.
        m_suggester->cancel();
        m_waiting = false;
        m_model->clear();
        m_linesText = m_box->text();
        m_popup->hide();
        releaseHeld();
    });
    connect(m_box, &QLineEdit::textEdited, this, &SearchSuggestions::edited);
    connect(m_suggester, &Suggester::answered, this, &SearchSuggestions::answered);
    connect(m_popup, &QAbstractItemView::doubleClicked, this, &SearchSuggestions::choose);
    // Installed after the window's own filter, so seen before it: keys meant for the list stop here.
    m_box->installEventFilter(this);
    popupParent->installEventFilter(this);
    if (m_anchor)
        m_anchor->installEventFilter(this);
}

SearchSuggestions::~SearchSuggestions() = default;

void SearchSuggestions::setEngine(std::shared_ptr<const SearchEngine> engine)
{
    m_suggester->setEngine(std::move(engine));
}

void SearchSuggestions::setEntriesOffered(bool on)
{
    m_entriesOffered = on;
    close();
}

bool SearchSuggestions::isOpen() const
{
    return m_popup->isVisible();
}

void SearchSuggestions::close()
{
    m_suggester->cancel();
    m_waiting = false;
    m_popup->hide();
    m_model->clear();
    m_linesText.clear();
    // Keys held for an answer go on without it.
    if (!m_held.isEmpty())
        QTimer::singleShot(0, this, &SearchSuggestions::releaseHeld);
}

void SearchSuggestions::edited(const QString& text)
{
    // What was offered is for the text before this keystroke: it stays in sight, dimmed and out of
    // reach of the keys, until this text's answer replaces it.
    m_popup->setCurrentIndex({});
    m_popup->clearSelection();
    requestFor(text);
}

void SearchSuggestions::requestFor(const QString& text)
{
    m_suggester->cancel();
    m_waiting = offersEntries(text);
    if (m_waiting) {
        m_model->setStale(true);
        m_suggester->request(text);
    } else {
        m_model->clear();
        m_model->setRecent(m_recent, text);
        m_linesText = text;
        emit statusChanged({});
    }
    showIfAny();
}

void SearchSuggestions::answered(const QString& text, const SearchOutcome& outcome,
                                 std::shared_ptr<const SearchEngine> engine)
{
    if (text != m_box->text() || !engine)
        return;
    m_waiting = false;
    m_model->setEntries(outcome, *engine);
    m_model->setRecent(m_recent, text);
    m_linesText = text;
    if (outcome.hits.empty()) {
        const QString shown = text.trimmed();
        emit statusChanged(SearchText::isSpecificEnough(SearchText::clean(text))
                               ? QStringLiteral("Подсказок нет: по «%1» ничего не найдено").arg(shown)
                               : QStringLiteral("Подсказок нет: «%1» нет среди сокращений и кодов; для поиска по "
                                                "наименованиям наберите не меньше %2 знаков")
                                     .arg(shown)
                                     .arg(SearchText::minimumLength));
    } else {
        emit statusChanged({});
    }
    showIfAny();
    releaseHeld();
}

bool SearchSuggestions::offersEntries(const QString& text) const
{
    return m_entriesOffered && SearchText::clean(text).trimmed().size() >= entriesFrom;
}

bool SearchSuggestions::resultsAnswerBox() const
{
    return !m_answeredText.isEmpty() && trimBlanks(m_box->text()) == m_answeredText;
}

void SearchSuggestions::showIfAny()
{
    // Open while there are lines to show, and only while the box has the focus: never an empty
    // frame over what the status line says.
    if (m_model->rowCount() == 0 || m_box->window()->focusWidget() != m_box) {
        m_popup->hide();
        return;
    }
    place();
    m_popup->show();
}

void SearchSuggestions::place()
{
    const QWidget* area = m_popup->parentWidget();
    const QWidget* anchor = m_anchor ? m_anchor.data() : m_box;
    const QRect rect(anchor->mapTo(area, QPoint(0, 0)), anchor->size());
    // Beside the panel when there is room, so that the results, the note on corrections and the
    // status line above the box stay in sight; else above the box, over them.
    if (rect.left() - 8 >= besideWidth) {
        const QRect box(m_box->mapTo(area, QPoint(0, 0)), m_box->size());
        m_popup->placeBeside(rect, box.bottom() + 1, minimumWidth);
        return;
    }
    m_popup->placeAbove(QRect(rect.left(), m_box->mapTo(area, QPoint(0, 0)).y(), rect.width(), rect.height()),
                        minimumWidth);
}

void SearchSuggestions::moveCurrent(int step)
{
    const int count = m_model->rowCount();
    int row = m_popup->currentIndex().isValid() ? m_popup->currentIndex().row() + step : (step > 0 ? 0 : -1);
    if (row >= count)
        row = count - 1;
    if (row < 0) {
        m_popup->setCurrentIndex({});
        m_popup->clearSelection();
        return;
    }
    m_popup->setCurrentIndex(m_model->index(row));
}

bool SearchSuggestions::handleDown()
{
    if (isOpen() && m_model->rowCount() > 0) {
        moveCurrent(1);
        return true;
    }
    // The results list answers the box's text: Down goes on to it (the window's key).
    if (resultsAnswerBox() || m_box->text().trimmed().isEmpty())
        return false;
    // Otherwise the text's own suggestions come first (asked for by the key filter); the window
    // runs the search where none are offered. With the text's answer empty, Down stays: the
    // status line says why.
    return offersEntries(m_box->text());
}

bool SearchSuggestions::handleKey(int key)
{
    const bool chosen = isOpen() && m_popup->currentIndex().isValid();
    switch (key) {
    case Qt::Key_Down:
        return handleDown();
    case Qt::Key_Up:
        if (!chosen)
            return false;
        moveCurrent(-1);
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        if (!isOpen() || m_model->rowCount() == 0)
            return false;
        moveCurrent(key == Qt::Key_PageDown ? SuggestionPopup::maximumLines : -SuggestionPopup::maximumLines);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (chosen) {
            choose(m_popup->currentIndex());
            return true;
        }
        close(); // the box's own Enter searches for what was typed
        return false;
    case Qt::Key_Escape:
        if (!isOpen() && !m_waiting)
            return false;
        close();
        return true;
    default:
        return false;
    }
}

void SearchSuggestions::choose(const QModelIndex& index)
{
    // A line of an earlier text is out of reach, the mouse's too.
    if (!index.isValid() || m_model->isStale())
        return;
    const QString text = m_box->text();
    const bool recent = index.data(SuggestionModel::KindRole).toInt() == SuggestionModel::RecentSearch;
    const QString recentText = index.data().toString();
    const qint64 id = index.data(SuggestionModel::IdRole).toLongLong();
    close();
    if (recent)
        emit searchChosen(recentText);
    else
        emit entryChosen(id, text);
}

void SearchSuggestions::hold(const QKeyEvent* key)
{
    m_held.append({key->key(), key->modifiers(), key->text()});
    if (!m_holdLimit->isActive())
        m_holdLimit->start();
}

void SearchSuggestions::releaseHeld()
{
    m_holdLimit->stop();
    // Each key goes where the keys before it have left the focus (Enter on a suggestion moves it
    // to the tree); shortcuts (Ctrl+C) are tried as for a key typed then. A key that starts a new
    // wait (Down in a box whose text changed) has the rest wait behind it.
    QList<HeldKey> keys = std::exchange(m_held, {});
    while (!keys.isEmpty()) {
        if (!m_held.isEmpty()) {
            m_held += keys;
            return;
        }
        QWidget* target = QApplication::focusWidget();
        if (!target)
            return;
        const HeldKey key = keys.takeFirst();
        QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, key.text);
        QApplication::sendEvent(target, &release);
    }
}

bool SearchSuggestions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box) {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // While keys wait, every key waits: a shortcut too (Ctrl+C after Down, Enter), so that
            // it acts where the keys before it lead. Esc and the arrows belong to the list while it
            // is open or awaited.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (!m_held.isEmpty() ||
                ((isOpen() || m_waiting) && (key == Qt::Key_Escape || key == Qt::Key_Up || key == Qt::Key_Down)))
                event->accept();
            break;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!m_held.isEmpty() || (m_waiting && (key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown))) {
                hold(key);
                return true;
            }
            if (key->key() == Qt::Key_Down && !isOpen() && !resultsAnswerBox() && offersEntries(m_box->text()) &&
                m_linesText != m_box->text()) {
                // A box whose text the results do not answer: its suggestions first, then Down.
                hold(key);
                requestFor(m_box->text());
                return true;
            }
            if (handleKey(key->key()))
                return true;
            break;
        }
        case QEvent::KeyRelease:
            if (!m_held.isEmpty())
                return true;
            break;
        case QEvent::FocusOut:
            m_suggester->cancel();
            m_waiting = false;
            m_popup->hide();
            // Keys typed for the box are not sent elsewhere when the user has gone elsewhere.
            m_held.clear();
            m_holdLimit->stop();
            break;
        default:
            break;
        }
    } else if (isOpen() && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        place();
    }
    return false;
}
