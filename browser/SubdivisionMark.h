#pragma once

#include <QStyledItemDelegate>

// The grey "…" after an entry that has subdivisions, so is no final code.
namespace SubdivisionMark {

bool applies(const QModelIndex& index);
// Draws the mark at x (the end of the entry's text) when it fits in the text's rectangle.
void paint(QPainter* painter, const QStyleOptionViewItem& option, const QRect& textRect, qreal x);
int width(const QFont& font);

} // namespace SubdivisionMark

// The tree's entries as the style draws them, with the mark after those that have subdivisions.
class ClassifierTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
