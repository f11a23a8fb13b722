#include "ClassifierTreeModel.h"

#include <stdexcept>

struct ClassifierTreeModel::Node
{
    Node* parent = nullptr;
    int row = 0;
    qint64 id = 0;
    QString text;
    bool hasChildren = false;
    bool populated = false;
    std::vector<std::unique_ptr<Node>> children;
};

ClassifierTreeModel::ClassifierTreeModel(QObject* parent)
    : QAbstractItemModel(parent), m_root(std::make_unique<Node>())
{
    m_root->populated = true;
}

ClassifierTreeModel::~ClassifierTreeModel() = default;

namespace {

// The rows leading from the top level down to a node.
template<typename Node> std::vector<int> pathOf(const Node* node)
{
    std::vector<int> path;
    for (; node->parent; node = node->parent)
        path.push_back(node->row);
    return {path.rbegin(), path.rend()};
}

} // namespace

void ClassifierTreeModel::resetNodes()
{
    m_root = std::make_unique<Node>();
    m_root->populated = true;
    m_created.clear();
}

void ClassifierTreeModel::setResultSet(ResultSet rows)
{
    beginResetModel();
    resetNodes();
    m_index.reset();
    try {
        m_index = std::make_unique<ClassifierIndex>(std::move(rows));
    } catch (...) {
        endResetModel();
        throw;
    }
    appendChildren(*m_root, ClassifierIndex::startMasterValue);
    endResetModel();
}

void ClassifierTreeModel::clear()
{
    beginResetModel();
    resetNodes();
    m_index.reset();
    endResetModel();
}

void ClassifierTreeModel::appendChildren(Node& parent, qint64 parentId)
{
    for (int row : m_index->childRows(parentId)) {
        auto node = std::make_unique<Node>();
        node->parent = &parent;
        node->row = int(parent.children.size());
        node->id = m_index->id(row);
        node->text = m_index->text(row);
        node->hasChildren = m_index->hasChildren(node->id);
        m_created[node->id].push_back(node.get());
        parent.children.push_back(std::move(node));
    }
}

ClassifierTreeModel::Node* ClassifierTreeModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root.get();
}

QModelIndex ClassifierTreeModel::indexOf(const Node* node) const
{
    return node == m_root.get() ? QModelIndex() : createIndex(node->row, 0, const_cast<Node*>(node));
}

QModelIndex ClassifierTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    return indexOf(nodeOf(parent)->children[row].get());
}

QModelIndex ClassifierTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return indexOf(nodeOf(child)->parent);
}

int ClassifierTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int ClassifierTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant ClassifierTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return node->text;
    case RecordIdRole:
        return node->id;
    default:
        return {};
    }
}

bool ClassifierTreeModel::hasChildren(const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    return node == m_root.get() ? !node->children.empty() : node->hasChildren;
}

bool ClassifierTreeModel::canFetchMore(const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    return node->hasChildren && !node->populated;
}

void ClassifierTreeModel::fetchMore(const QModelIndex& parent)
{
    Node* node = nodeOf(parent);
    if (!m_index || node->populated || !node->hasChildren)
        return;
    node->populated = true;
    const auto& rows = m_index->childRows(node->id);
    if (rows.empty())
        return;
    beginInsertRows(parent, 0, int(rows.size()) - 1);
    appendChildren(*node, node->id);
    endInsertRows();
}

qint64 ClassifierTreeModel::recordId(const QModelIndex& index) const
{
    return index.isValid() ? nodeOf(index)->id : 0;
}

QString ClassifierTreeModel::text(const QModelIndex& index) const
{
    return index.isValid() ? nodeOf(index)->text : QString();
}

QModelIndex ClassifierTreeModel::findCreated(qint64 recordId) const
{
    const auto it = m_created.constFind(recordId);
    if (it == m_created.cend())
        return {};
    // Where ids repeat, the node that comes first in display order answers.
    const Node* first = it->front();
    for (const Node* node : *it)
        if (node != first && pathOf(node) < pathOf(first))
            first = node;
    return indexOf(first);
}

std::optional<qint64> ClassifierTreeModel::parentIdOf(qint64 recordId) const
{
    if (!m_index)
        throw std::runtime_error("the classification is not open");
    return m_index->parentOf(recordId);
}

int ClassifierTreeModel::recordCount() const
{
    return m_index ? m_index->rows().rowCount() : 0;
}
