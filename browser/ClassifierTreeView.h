#pragma once

#include <QTreeView>

class ClassifierTreeModel;

// The classification tree view: reveals an entry by record id.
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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void initViewItemOption(QStyleOptionViewItem* option) const override;

private:
    // Scrolls so that index shows whole, with its parent above it when both fit.
    void showWithParent(const QModelIndex& index);
    void open(const QModelIndex& index);

    ClassifierTreeModel* m_model = nullptr;
};
