#pragma once

#include "FocusedSelection.h"

#include <QRectF>

// The grey "…" after an entry that has subdivisions, so is no final code.
namespace SubdivisionMark {

bool applies(const QModelIndex& index);
// The mark's width with the gap before it.
int width(const QFont& font);

// Where the mark stands on a line of text: right after a text textWidth wide when both fit,
// else at the line's right end, the text cut to the room left of it. The mark never leaves the
// line unless the line is narrower than the mark itself.
struct Placement
{
    qreal textRoom = 0; // how much of the line the text may take
    QRectF mark;
};
Placement place(const QFont& font, const QRect& line, qreal textWidth);

void paint(QPainter* painter, const QStyleOptionViewItem& option, const QRectF& mark);

} // namespace SubdivisionMark

// The tree's entries as the style draws them, with the mark after those that have subdivisions;
// a name too long for the cell is elided short of the mark.
class ClassifierTreeDelegate : public FocusedSelectionDelegate
{
    Q_OBJECT
public:
    using FocusedSelectionDelegate::FocusedSelectionDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
