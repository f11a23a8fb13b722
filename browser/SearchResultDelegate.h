#pragma once

#include "FocusedSelection.h"

// Draws a search result in the grid's font, in italics when the entry was found beyond the
// literal fragment, grey when it is withdrawn, with the parts of its text that matched the query
// highlighted. A text too long for the cell is cut at its edge, or, for an entry with the
// subdivisions mark, at the last whole character before the mark.
class SearchResultDelegate : public FocusedSelectionDelegate
{
    Q_OBJECT
public:
    using FocusedSelectionDelegate::FocusedSelectionDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The cell's style as painted: the view's font, in italics beyond the literal fragment.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
