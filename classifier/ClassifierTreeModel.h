#pragma once

#include "ClassifierIndex.h"

#include <QAbstractItemModel>
#include <QHash>

#include <memory>
#include <optional>
#include <vector>

// The classification tree, built lazily from the result set: the top level when the result set
// is set, a node's children the first time it opens. Loaded children stay when a node collapses.
class ClassifierTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    static constexpr int RecordIdRole = Qt::UserRole + 1;

    explicit ClassifierTreeModel(QObject* parent = nullptr);
    ~ClassifierTreeModel() override;

    // Rebuilds the top level from a result set. Throws BindingError for a result set that does
    // not have the bound columns; the tree is then empty.
    void setResultSet(ResultSet rows);
    void clear();
    bool isOpen() const { return m_index != nullptr; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    qint64 recordId(const QModelIndex& index) const;
    QString text(const QModelIndex& index) const;

    // The first created node with this record id, in display order (depth first, collapsed
    // branches included); invalid when none.
    QModelIndex findCreated(qint64 recordId) const;

    // The parent id of a record, looked up in the result set; throws when no result set is open.
    std::optional<qint64> parentIdOf(qint64 recordId) const;
    int recordCount() const;

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;
    void appendChildren(Node& parent, qint64 parentId);
    void resetNodes();

    std::unique_ptr<ClassifierIndex> m_index;
    std::unique_ptr<Node> m_root;
    // Every created node by record id, so that revealing an entry deep in the tree costs one
    // lookup a level instead of a walk over everything opened so far.
    QHash<qint64, std::vector<const Node*>> m_created;
};
