#pragma once

#include "FocusedSelection.h"

#include <QRectF>

#include <vector>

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
// a name too long for the cell is elided short of the mark. The partner codes a name points to
// ("(G01*)") are underlined as links.
class ClassifierTreeDelegate : public FocusedSelectionDelegate
{
    Q_OBJECT
public:
    using FocusedSelectionDelegate::FocusedSelectionDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where each partner code of the entry stands in its row as drawn (option as the view gives
    // it), in the order of DualCoding::partners of the shown text; a code cut off by the elision has
    // none (an empty rectangle).
    std::vector<QRectF> links(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    // The rectangle the style draws the text in, and the room the text may take there.
    static QRect textLine(const QStyleOptionViewItem& option);
    static int textRoom(const QStyleOptionViewItem& option, const QModelIndex& index, const QRect& line);
};
