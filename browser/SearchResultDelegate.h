#pragma once

#include <QStyledItemDelegate>

// Draws a search result in the grid's font, in italics when the entry was found beyond the
// literal fragment, grey when it is withdrawn, with the parts of its text that matched the query
// highlighted.
class SearchResultDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The cell's style as painted: the view's font, in italics beyond the literal fragment.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
