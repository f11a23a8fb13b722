#include "SubdivisionMark.h"

#include "EntryText.h"

#include <QApplication>
#include <QPainter>

namespace SubdivisionMark {

namespace {
constexpr int gap = 3;
} // namespace

bool applies(const QModelIndex& index)
{
    return index.data(EntryText::HasSubdivisionsRole).toBool();
}

int width(const QFont& font)
{
    return gap + QFontMetrics(font).horizontalAdvance(EntryText::subdivisionsMark.toString());
}

void paint(QPainter* painter, const QStyleOptionViewItem& option, const QRect& textRect, qreal x)
{
    const int left = int(x) + gap;
    if (left + width(option.font) - gap > textRect.right())
        return;
    const QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setFont(option.font);
    painter->setPen((option.state & QStyle::State_Selected) ? option.palette.color(group, QPalette::HighlightedText)
                                                            : option.palette.color(QPalette::Disabled, QPalette::Text));
    painter->drawText(QRect(left, textRect.top(), textRect.right() - left + 1, textRect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, EntryText::subdivisionsMark.toString());
    painter->restore();
}

} // namespace SubdivisionMark

void ClassifierTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!SubdivisionMark::applies(index))
        return;
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    SubdivisionMark::paint(painter, opt, textRect, textRect.left() + margin + opt.fontMetrics.horizontalAdvance(opt.text));
}

QSize ClassifierTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (SubdivisionMark::applies(index))
        size.rwidth() += SubdivisionMark::width(option.font);
    return size;
}
