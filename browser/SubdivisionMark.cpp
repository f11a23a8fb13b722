#include "SubdivisionMark.h"

#include "EntryText.h"

#include <QApplication>
#include <QPainter>

namespace SubdivisionMark {

namespace {
constexpr int gap = 3;

QString mark()
{
    return EntryText::subdivisionsMark.toString();
}
} // namespace

bool applies(const QModelIndex& index)
{
    return index.data(EntryText::HasSubdivisionsRole).toBool();
}

int width(const QFont& font)
{
    return gap + QFontMetrics(font).horizontalAdvance(mark());
}

Placement place(const QFont& font, const QRect& line, qreal textWidth)
{
    const int markWidth = width(font);
    Placement placement;
    placement.textRoom = textWidth + markWidth <= line.width() ? textWidth : qMax(0, line.width() - markWidth);
    placement.mark = QRectF(line.left() + placement.textRoom + gap, line.top(), markWidth - gap, line.height());
    return placement;
}

void paint(QPainter* painter, const QStyleOptionViewItem& option, const QRectF& mark)
{
    // Grey beside the text; on a selection, in the selection's text colour, which the grey could
    // vanish into.
    const QColor colour = (option.state & QStyle::State_Selected)
                              ? option.palette.color(FocusedSelection::colourGroup(option), QPalette::HighlightedText)
                              : option.palette.color(QPalette::Disabled, QPalette::Text);
    painter->save();
    painter->setFont(option.font);
    painter->setPen(colour);
    painter->drawText(mark, Qt::AlignLeft | Qt::AlignVCenter, SubdivisionMark::mark());
    painter->restore();
}

} // namespace SubdivisionMark

void ClassifierTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (!SubdivisionMark::applies(index)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // The style draws the text this far inside its rectangle on either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect line = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(margin, 0, -margin, 0);
    const SubdivisionMark::Placement placement =
        SubdivisionMark::place(opt.font, line, opt.fontMetrics.horizontalAdvance(opt.text));
    // Elided here, the text fits the room before the mark, and the style draws it as it is.
    opt.text = opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, int(placement.textRoom));
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    SubdivisionMark::paint(painter, opt, placement.mark);
}

QSize ClassifierTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (SubdivisionMark::applies(index))
        size.rwidth() += SubdivisionMark::width(option.font);
    return size;
}
