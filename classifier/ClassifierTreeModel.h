#pragma once

#include "ClassifierIndex.h"

#include <QAbstractItemModel>
#include <QHash>

#include <memory>
#include <optional>
#include <vector>

// The classification tree, built lazily over shared, read-only rows: the top level when the rows
// are set, a node's children the first time it opens (one insertion for all of them). Loaded
// children stay when a node collapses. A withdrawn entry shows " (исключён)" after its text, in
// the colour set with setWithdrawnForeground(); a dual-coding mark follows the code ("A17.0†"), and
// EntryText::DetailsRole says what it means, what the entry pairs with and when it changed.
class ClassifierTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit ClassifierTreeModel(QObject* parent = nullptr);
    ~ClassifierTreeModel() override;

    // Rebuilds the top level from indexed rows (shared with the search), in the order the tree
    // lists siblings.
    void setIndex(std::shared_ptr<const ClassifierIndex> index);
    void clear();
    bool isOpen() const { return m_index != nullptr; }
    // The rows the tree shows; null while none are set.
    std::shared_ptr<const ClassifierRows> rows() const;
    // The same rows seen as a tree; null while none are set.
    const ClassifierIndex* classifierIndex() const { return m_index.get(); }

    // The Qt::ForegroundRole value of withdrawn entries (a QColor or QBrush; none by default, the
    // model being free of the GUI module).
    void setWithdrawnForeground(const QVariant& foreground) { m_withdrawnForeground = foreground; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Creates every node below parent that is not there yet: each node's children come in one
    // insertion. The cost is linear in the number of nodes created.
    void fetchBranch(const QModelIndex& parent);

    qint64 recordId(const QModelIndex& index) const;
    // The entry's text without the blanks at its ends (no withdrawn mark, no dual-coding mark).
    QString text(const QModelIndex& index) const;
    DualCoding::Mark mark(const QModelIndex& index) const;

    // The first created node with this record id, in display order (depth first, collapsed
    // branches included); invalid when none.
    QModelIndex findCreated(qint64 recordId) const;

    // The parent id of a record, looked up in the rows; throws when no rows are set.
    std::optional<qint64> parentIdOf(qint64 recordId) const;
    int recordCount() const;

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;
    void appendChildren(Node& parent, qint64 parentId);
    void resetNodes();

    std::shared_ptr<const ClassifierIndex> m_index;
    std::unique_ptr<Node> m_root;
    // The first node created for each row; more only where a parent id repeats. Revealing an
    // entry deep in the tree costs one lookup a level instead of a walk over everything opened.
    std::vector<const Node*> m_nodeOfRow;
    QHash<int, std::vector<const Node*>> m_moreNodesOfRow;
    QVariant m_withdrawnForeground;
};
