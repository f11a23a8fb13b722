#include "ClassifierTreeView.h"

#include "ClassifierTreeModel.h"
#include "SubdivisionMark.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

#include <vector>

ClassifierTreeView::ClassifierTreeView(QWidget* parent) : QTreeView(parent), m_menu(new QMenu(this))
{
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setIndentation(19);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setExpandsOnDoubleClick(true);
    setItemsExpandable(true);
    // The delegate repaints the tree as the focus comes and goes: the selected entry is strong
    // while the tree has the focus, light grey while the results grid has it.
    setItemDelegate(new ClassifierTreeDelegate(this));
}

void ClassifierTreeView::initViewItemOption(QStyleOptionViewItem* option) const
{
    QTreeView::initViewItemOption(option);
    // The row's branch area too, which the tree draws itself, takes the delegate's colours.
    FocusedSelection::apply(option);
}

void ClassifierTreeView::setClassifierModel(ClassifierTreeModel* model)
{
    m_model = model;
    setModel(model);
}

void ClassifierTreeView::open(const QModelIndex& index)
{
    if (m_model->canFetchMore(index))
        m_model->fetchMore(index);
    expand(index);
}

void ClassifierTreeView::expandBranch(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // While a layout is pending, insertions and expansions only take note; the one layout that
    // follows places everything. QTreeView's own recursive expansion would not create the
    // children of nodes never opened.
    scheduleDelayedItemsLayout();
    m_model->fetchBranch(index);
    expandRecursively(index);
}

bool ClassifierTreeView::event(QEvent* event)
{
    if (event->type() != QEvent::ContextMenu)
        return QTreeView::event(event);
    // The mouse's menu opened at the press; the keyboard's opens here, selection unchanged.
    auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    if (menuEvent->reason() == QContextMenuEvent::Keyboard)
        m_menu->popup(menuEvent->globalPos());
    return true;
}

bool ClassifierTreeView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        // A partner code is a link: the pointer says so.
        if (partnerAt(static_cast<QMouseEvent*>(event)->position().toPoint()) >= 0)
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            openMenuAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        const int partner =
            mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier ? partnerAt(pos) : -1;
        if (partner >= 0) {
            emit partnerClicked(m_model->recordId(indexAt(pos)), partner);
            return true;
        }
        break;
    }
    case QEvent::ContextMenu:
        return ClassifierTreeView::event(event);
    default:
        break;
    }
    return QTreeView::viewportEvent(event);
}

void ClassifierTreeView::openMenuAt(const QPoint& pos)
{
    // The entry under the mouse becomes the one the menu's command copies; empty space clears it.
    const QModelIndex under = indexAt(pos);
    if (under.isValid())
        selectNode(under);
    else
        clearNodeSelection();
    // The menu's commands take the tree's entry, not a result highlighted beside it.
    setFocus(Qt::PopupFocusReason);
    m_menu->popup(viewport()->mapToGlobal(pos));
}

void ClassifierTreeView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Asterisk && currentIndex().isValid()) {
        expandBranch(currentIndex());
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

int ClassifierTreeView::partnerAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return -1;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    const auto* delegate = static_cast<const ClassifierTreeDelegate*>(itemDelegate());
    const std::vector<QRectF> links = delegate->links(option, index);
    for (std::size_t i = 0; i < links.size(); ++i)
        if (!links[i].isEmpty() && links[i].left() <= point.x() && point.x() < links[i].right())
            return int(i);
    return -1;
}

QModelIndex ClassifierTreeView::revealRecord(qint64 recordId)
{
    QModelIndex found = m_model->findCreated(recordId);
    if (!found.isValid()) {
        // Climb to the nearest ancestor that already has a node. Every step names a different
        // record, so more steps than records means the parents loop.
        std::vector<qint64> ancestors;
        qint64 current = recordId;
        QModelIndex anchor;
        for (int steps = 0; steps <= m_model->recordCount(); ++steps) {
            const std::optional<qint64> parentId = m_model->parentIdOf(current);
            if (!parentId)
                return {};
            anchor = m_model->findCreated(*parentId);
            if (anchor.isValid())
                break;
            ancestors.push_back(*parentId);
            current = *parentId;
        }
        if (!anchor.isValid())
            return {};
        // One layout for the whole chain instead of one a level.
        scheduleDelayedItemsLayout();
        open(anchor);
        for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
            const QModelIndex node = m_model->findCreated(*it);
            if (!node.isValid())
                return {};
            open(node);
        }
        found = m_model->findCreated(recordId);
        if (!found.isValid())
            return {};
    }
    selectNode(found);
    return found;
}

QModelIndex ClassifierTreeView::selectedNode() const
{
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

void ClassifierTreeView::selectNode(const QModelIndex& index)
{
    std::vector<QModelIndex> ancestors;
    for (QModelIndex ancestor = index.parent(); ancestor.isValid(); ancestor = ancestor.parent())
        ancestors.push_back(ancestor);
    bool scheduled = false;
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        if (!isExpanded(*it)) {
            if (!std::exchange(scheduled, true))
                scheduleDelayedItemsLayout();
            open(*it);
        }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    showWithParent(index);
}

void ClassifierTreeView::showWithParent(const QModelIndex& index)
{
    // The entry whole, and its category in sight above it whenever both fit: a coder reads which
    // category the entry is in. When they do not fit, the entry in the middle, siblings about it.
    executeDelayedItemsLayout();
    const QModelIndex parent = index.parent();
    if (!parent.isValid()) {
        scrollTo(index, EnsureVisible);
        return;
    }
    const int height = viewport()->height();
    const QRect entry = visualRect(index);
    const QRect above = visualRect(parent);
    if (entry.bottom() - above.top() < height) {
        if (above.top() < 0 || entry.bottom() >= height)
            scrollTo(parent, PositionAtTop);
    } else {
        scrollTo(index, PositionAtCenter);
    }
}

void ClassifierTreeView::clearNodeSelection()
{
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}
