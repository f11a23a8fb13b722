/*
 * Shows search results as a one-column table from which the user opens entries. A double click on
 * a row or on the header, and Enter, all end in openRequested, which the owner answers through
 * entryToOpen. The right button and the menu key open the shared menu over the row they concern.
 * Hints over rows and over the header come from showHint. The header's events arrive through
 * eventFilter, which the constructor installs on the header's viewport.
 */
#include "SearchResultsView.h"

#include "EntryText.h"
#include "SearchResultDelegate.h"
#include "SearchResultsModel.h"
#include "TextHelpers.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QToolTip>

// Rows keep a fixed height, take no edits and are selected whole, one at a time. The delegate is
// parented to the view.
SearchResultsView::SearchResultsView(SearchResultsModel* model, QWidget* parent)
    : QTableView(parent), m_model(model), m_menu(new QMenu(this))
{
    setModel(model);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setWordWrap(false);
    horizontalHeader()->setDefaultSectionSize(249);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setItemDelegate(new SearchResultDelegate(this));
    horizontalHeader()->viewport()->installEventFilter(this);
}

std::optional<qint64> SearchResultsView::entryToOpen() const
{
    if (!m_model->isOpen())
        return std::nullopt;
    const QModelIndex current = currentIndex();
    return m_model->recordId(current.isValid() ? current.row() : 0);
}

void SearchResultsView::focusFirst()
{
    setFocus(Qt::TabFocusReason);
    setCurrentIndex(m_model->index(0, 0));
}

bool SearchResultsView::event(QEvent* event)
{
    // Ctrl+C is the window's copy command here too, not the view's own.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
        return true;
    // Context menu events are answered by openMenuFor and never reach QTableView's own handling.
    if (event->type() == QEvent::ContextMenu)
        return openMenuFor(static_cast<QContextMenuEvent*>(event));
    return QTableView::event(event);
}

bool SearchResultsView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    // After the signal the double click still goes on to QTableView, because this case breaks
    // rather than returning.
    case QEvent::MouseButtonDblClick:
        emit openRequested();
        break;
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        return showHint(viewport(), help->pos(), help->globalPos());
    }
    case QEvent::MouseButtonPress:
        // The right press opens the menu itself and is consumed, so the table's own press handling
        // does not run. The row under the press is made current by openMenuAt instead.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            openMenuAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        }
        break;
    case QEvent::ContextMenu:
        return openMenuFor(static_cast<QContextMenuEvent*>(event));
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

bool SearchResultsView::eventFilter(QObject* watched, QEvent* event)
{
    // The title: a double click opens the current entry as one on a row does.
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            emit openRequested();
            return true;
        }
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            return showHint(horizontalHeader()->viewport(), help->pos(), help->globalPos());
        }
    }
    return QTableView::eventFilter(watched, event);
}

void SearchResultsView::keyPressEvent(QKeyEvent* event)
{
    // Any key but the two Enter keys keeps the table's handling; Enter never reaches it.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QTableView::keyPressEvent(event);
        return;
    }
    // As a double click does; the list keeps the focus for the next key.
    emit openRequested();
    setFocus();
}

bool SearchResultsView::openMenuFor(const QContextMenuEvent* event)
{
    // The mouse's menu opened at the press; the keyboard's opens over the current entry.
    if (event->reason() == QContextMenuEvent::Keyboard)
        openMenuAt(visualRect(currentIndex()).center());
    // True is returned whatever the reason, so an event raised by the mouse is marked handled
    // without opening a second menu.
    return true;
}

void SearchResultsView::openMenuAt(const QPoint& pos)
{
    // A point on empty space leaves the current row as it was, so the menu's commands act on that
    // row. The point is in viewport coordinates, hence the mapping below.
    const QModelIndex under = indexAt(pos);
    if (under.isValid())
        setCurrentIndex(under);
    setFocus();
    m_menu->popup(viewport()->mapToGlobal(pos));
}

bool SearchResultsView::showHint(QWidget* area, const QPoint& pos, const QPoint& globalPos)
{
    QString hint;
    // Over a row, the hint is its trimmed text followed by the note, the subdivisions hint and
    // each detail, each on a line of its own. Off any row or header section, no hint is shown and
    // false is returned.
    if (area == viewport()) {
        const QModelIndex index = indexAt(pos);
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
        const int section = horizontalHeader()->logicalIndexAt(pos);
        if (section < 0)
            return false;
        hint = trimBlanks(model()->headerData(section, Qt::Horizontal).toString());
    }
    QToolTip::showText(globalPos, hint, area);
    return true;
}
