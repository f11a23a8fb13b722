#include "SearchSuggestions.h"

#include "SearchText.h"
#include "Suggester.h"
#include "SuggestionModel.h"
#include "SuggestionPopup.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Entries are suggested from the second character.
constexpr int entriesFrom = 2;
} // namespace

SearchSuggestions::SearchSuggestions(QLineEdit* box, QWidget* anchor, QWidget* popupParent)
    : QObject(box), m_box(box), m_anchor(anchor), m_popup(new SuggestionPopup(popupParent)),
      m_model(new SuggestionModel(this)), m_suggester(new Suggester(this))
{
    m_popup->setModel(m_model);
    m_popup->setFont(box->font());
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
}

void SearchSuggestions::edited(const QString& text)
{
    // What was offered is for the text before this keystroke: gone at once.
    m_suggester->cancel();
    m_model->clear();
    m_model->setRecent(m_recent, text);
    m_waiting = offersEntries(text);
    if (m_waiting)
        m_suggester->request(text);
    else
        emit statusChanged({});
    showIfAny();
}

void SearchSuggestions::answered(const QString& text, const SearchOutcome& outcome, std::shared_ptr<const SearchEngine> engine)
{
    if (text != m_box->text() || !engine)
        return;
    m_waiting = false;
    m_model->setEntries(outcome, *engine);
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
}

bool SearchSuggestions::offersEntries(const QString& text) const
{
    return m_entriesOffered && SearchText::clean(text).trimmed().size() >= entriesFrom;
}

void SearchSuggestions::showIfAny()
{
    // Open while something is offered, or while the answer for the text is awaited or empty;
    // only while the box has the focus.
    const bool any = m_model->rowCount() > 0 || m_waiting || offersEntries(m_box->text());
    if (!any || m_box->window()->focusWidget() != m_box) {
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
    m_popup->placeAbove(QRect(rect.left(), m_box->mapTo(area, QPoint(0, 0)).y(), rect.width(), rect.height()), minimumWidth);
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

bool SearchSuggestions::handleKey(int key)
{
    if (!isOpen())
        return false;
    const bool chosen = m_popup->currentIndex().isValid();
    switch (key) {
    case Qt::Key_Down:
        if (m_model->rowCount() == 0)
            return false;
        moveCurrent(1);
        return true;
    case Qt::Key_Up:
        if (!chosen)
            return false;
        moveCurrent(-1);
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        if (m_model->rowCount() == 0)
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
        close();
        return true;
    default:
        return false;
    }
}

void SearchSuggestions::choose(const QModelIndex& index)
{
    if (!index.isValid())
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

bool SearchSuggestions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)->key()))
            return true;
        if (event->type() == QEvent::ShortcutOverride && isOpen()) {
            // Esc and the arrows belong to the list while it is open, not to a shortcut.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Up || key == Qt::Key_Down)
                event->accept();
        }
        if (event->type() == QEvent::FocusOut) {
            m_suggester->cancel();
            m_waiting = false;
            m_popup->hide();
        }
    } else if (isOpen() && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        place();
    }
    return false;
}
