/*
 * A Qt item model that builds the classification tree lazily from a ClassifierIndex. setIndex
 * clears all nodes and creates only the top level. A level below a node is built once, by
 * fetchMore, when a view expands that node. Each model index carries a raw Node pointer, and the
 * root maps to the invalid index. Because ids may repeat, one data row can be placed under several
 * nodes. Every node made for a data row is recorded, so findCreated can find the earliest one in
 * display order.
 */
#include "ClassifierTreeModel.h"

#include "EntryText.h"

#include <stdexcept>

// A node's children are created together and never change afterwards, so they live in one vector
// and pointers to them stay valid.
struct ClassifierTreeModel::Node
{
    Node* parent = nullptr;
    int row = 0;      // among its siblings
    int dataRow = -1; // in the rows; -1 for the root
    // Taken from the index when the node is created, so a view can show an expander before the
    // node's children exist.
    bool hasChildren = false;
    // Once set, fetchMore never appends to this node again. The root starts populated because
    // setIndex fills it directly.
    bool populated = false;
    std::vector<Node> children;
};

namespace {

// The rows leading from the top level down to a node.
template <typename Node> std::vector<int> pathOf(const Node* node)
{
    std::vector<int> path;
    for (; node->parent; node = node->parent)
        path.push_back(node->row);
    // Rows are collected from the node upward and then reversed. The third child of the first
    // top-level node gives {0, 2}. The root adds nothing because it has no parent.
    return {path.rbegin(), path.rend()};
}

// Frees a tree without recursing per level: a chain of nodes may be many thousands deep.
template <typename Node> void freeIteratively(std::vector<Node>&& nodes)
{
    std::vector<std::vector<Node>> pending;
    pending.push_back(std::move(nodes));
    while (!pending.empty()) {
        std::vector<Node> level = std::move(pending.back());
        pending.pop_back();
        // Each child vector is moved out before its level is destroyed. Destroying a level
        // therefore frees only nodes with empty child vectors, so no deep recursion happens.
        for (Node& node : level)
            if (!node.children.empty())
                pending.push_back(std::move(node.children));
    }
}

} // namespace

ClassifierTreeModel::ClassifierTreeModel(QObject* parent) : QAbstractItemModel(parent)
{
    // Gives nodeOf a root to return for the invalid index, even before any index is set.
    resetNodes();
}

ClassifierTreeModel::~ClassifierTreeModel()
{
    freeIteratively(std::move(m_root->children));
}

void ClassifierTreeModel::resetNodes()
{
    // On the constructor's call m_root is still null.
    if (m_root)
        freeIteratively(std::move(m_root->children));
    m_root = std::make_unique<Node>();
    m_root->populated = true;
    // Stored node pointers would dangle after the old tree is freed.
    m_nodeOfRow.clear();
    m_moreNodesOfRow.clear();
}

void ClassifierTreeModel::setIndex(std::shared_ptr<const ClassifierIndex> index)
{
    beginResetModel();
    resetNodes();
    m_index = std::move(index);
    if (m_index) {
        // One slot per data row, null until a node for that row is created.
        m_nodeOfRow.assign(std::size_t(m_index->rows().size()), nullptr);
        // The top level holds the rows whose parent id is startMasterValue. Rows with a NULL
        // parent are in no child list and never appear.
        appendChildren(*m_root, ClassifierIndex::startMasterValue);
    }
    endResetModel();
}

void ClassifierTreeModel::clear()
{
    setIndex(nullptr);
}

std::shared_ptr<const ClassifierRows> ClassifierTreeModel::rows() const
{
    return m_index ? m_index->sharedRows() : nullptr;
}

void ClassifierTreeModel::appendChildren(Node& parent, qint64 parentId)
{
    const std::span<const int> rows = m_index->childRows(parentId);
    // Reserving keeps the vector from reallocating while nodes are added. Their addresses are
    // stored in m_nodeOfRow and later in their children's parent field.
    parent.children.reserve(rows.size());
    for (int dataRow : rows) {
        Node& node = parent.children.emplace_back();
        node.parent = &parent;
        node.row = int(parent.children.size()) - 1;
        node.dataRow = dataRow;
        node.hasChildren = m_index->hasChildren(m_index->id(dataRow));
        // The first node made for a data row goes in m_nodeOfRow; any later node for the same row
        // goes in m_moreNodesOfRow.
        const Node*& first = m_nodeOfRow[std::size_t(dataRow)];
        if (!first)
            first = &node;
        else
            m_moreNodesOfRow[dataRow].push_back(&node);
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
    // hasIndex checks row and column against rowCount and columnCount before children is indexed.
    if (!hasIndex(row, column, parent))
        return {};
    return indexOf(&nodeOf(parent)->children[std::size_t(row)]);
}

QModelIndex ClassifierTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    // For a top-level node the parent is the root, which becomes an invalid index.
    return indexOf(nodeOf(child)->parent);
}

int ClassifierTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children.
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
    const ClassifierRows& rows = m_index->rows();
    const bool withdrawn = rows.isWithdrawn(node->dataRow);
    switch (role) {
    case Qt::DisplayRole: {
        const QString shown = EntryText::withMark(m_index->text(node->dataRow), rows.mark(node->dataRow));
        return withdrawn ? shown + ClassifierRows::withdrawnMark() : shown;
    }
    case EntryText::DetailsRole:
        return EntryText::details(m_index->text(node->dataRow), rows.mark(node->dataRow),
                                  rows.changeDate(node->dataRow));
    case Qt::ForegroundRole:
        return withdrawn ? m_withdrawnForeground : QVariant();
    case EntryText::HasSubdivisionsRole:
        return node->hasChildren;
    default:
        return {};
    }
}

bool ClassifierTreeModel::hasChildren(const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    // The root counts its actual children. Other nodes use the stored flag, so nodes not yet
    // fetched still report children.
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
    // Marked before the count check, so the node is never fetched twice.
    node->populated = true;
    const qint64 id = m_index->id(node->dataRow);
    const std::size_t count = m_index->childRows(id).size();
    if (count == 0)
        return;
    // The insert range is announced before the nodes exist; for example, three children give rows
    // 0 to 2.
    beginInsertRows(parent, 0, int(count) - 1);
    appendChildren(*node, id);
    endInsertRows();
}

void ClassifierTreeModel::fetchBranch(const QModelIndex& parent)
{
    if (!m_index)
        return;
    // An explicit stack walks every descendant that has children without recursing. fetchMore
    // sends its own insert signals for each node.
    std::vector<Node*> pending{nodeOf(parent)};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (canFetchMore(indexOf(node)))
            fetchMore(indexOf(node));
        for (Node& child : node->children)
            if (child.hasChildren)
                pending.push_back(&child);
    }
}

qint64 ClassifierTreeModel::recordId(const QModelIndex& index) const
{
    return index.isValid() ? m_index->id(nodeOf(index)->dataRow) : 0;
}

QString ClassifierTreeModel::text(const QModelIndex& index) const
{
    return index.isValid() ? m_index->text(nodeOf(index)->dataRow) : QString();
}

DualCoding::Mark ClassifierTreeModel::mark(const QModelIndex& index) const
{
    return index.isValid() ? m_index->rows().mark(nodeOf(index)->dataRow) : DualCoding::Mark::None;
}

QModelIndex ClassifierTreeModel::findCreated(qint64 recordId) const
{
    if (!m_index)
        return {};
    std::vector<const Node*> created;
    // A record can have several rows, and each row several created nodes.
    for (int dataRow : m_index->rowsWithId(recordId)) {
        if (const Node* first = m_nodeOfRow[std::size_t(dataRow)])
            created.push_back(first);
        const auto more = m_moreNodesOfRow.constFind(dataRow);
        if (more != m_moreNodesOfRow.cend())
            created.insert(created.end(), more->begin(), more->end());
    }
    // Only created nodes are searched, so a record in a branch not yet fetched gives an invalid
    // index.
    if (created.empty())
        return {};
    // Where ids repeat, the node that comes first in display order answers.
    const Node* first = created.front();
    // Paths compare lexicographically: {0, 5} comes before {1, 0}, and {0} comes before {0, 2}.
    for (const Node* node : created)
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
    // Zero without an index.
    return m_index ? m_index->rows().size() : 0;
}
