#pragma once

#include <QTreeView>

class ClassifierTreeModel;
class QMenu;

// The classification tree view: reveals an entry by record id, opens its context menu over the
// entry under the mouse, and shows partner codes as links.
class ClassifierTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit ClassifierTreeView(QWidget* parent = nullptr);

    void setClassifierModel(ClassifierTreeModel* model);
    ClassifierTreeModel* classifierModel() const { return m_model; }

    // Selects the entry with this record id, opening its ancestors from the top down, and
    // scrolls it into view without taking the focus. Returns the selected index, or an invalid
    // one (selection unchanged) when no such entry can be reached.
    QModelIndex revealRecord(qint64 recordId);

    // Opens a node and every node below it (the '*' key): creates the whole branch first, then
    // expands it with one layout, so the cost grows linearly with the number of nodes.
    void expandBranch(const QModelIndex& index);

    // Which partner code of the entry under the point the point is on (its place among
    // DualCoding::partners of the entry's shown text); -1 for none.
    int partnerAt(const QPoint& point) const;

    // The selected entry; invalid when nothing is selected.
    QModelIndex selectedNode() const;
    void selectNode(const QModelIndex& index);
    void clearNodeSelection();

    // The menu the right button and the menu key open over the tree; the window gives it its
    // commands.
    QMenu* menu() const { return m_menu; }

signals:
    // A click on a partner code: which one (see partnerAt) of which entry.
    void partnerClicked(qint64 recordId, int partner);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void initViewItemOption(QStyleOptionViewItem* option) const override;

private:
    // Scrolls so that index shows whole, with its parent above it when both fit.
    void showWithParent(const QModelIndex& index);
    void open(const QModelIndex& index);

    void openMenuAt(const QPoint& pos);

    ClassifierTreeModel* m_model = nullptr;
    QMenu* m_menu = nullptr;
};
