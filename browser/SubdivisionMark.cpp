/*
 * Measures, places and paints the subdivision mark, and draws classifier tree rows with it. place
 * decides how much of the text line the name may take before the mark. The delegate's paint elides
 * the name to that room, lets the style draw the row, paints the mark, and then underlines the
 * partner codes. links works out the rectangles for those codes from the same text line and room,
 * so the underlines fall under the letters as drawn.
 */
#include "SubdivisionMark.h"

#include "DualCoding.h"
#include "EntryText.h"

#include <QApplication>
#include <QPainter>

namespace SubdivisionMark {

namespace {
// Pixels between the text and the mark; width counts them, but the mark's rectangle in place
// leaves them out.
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

QRect ClassifierTreeDelegate::textLine(const QStyleOptionViewItem& option)
{
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The style draws the text this far inside its rectangle on either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget).adjusted(margin, 0, -margin, 0);
}

int ClassifierTreeDelegate::textRoom(const QStyleOptionViewItem& option, const QModelIndex& index, const QRect& line)
{
    // Without the mark, the text may take the whole line, as in paint's plain case.
    if (!SubdivisionMark::applies(index))
        return line.width();
    return int(SubdivisionMark::place(option.font, line, option.fontMetrics.horizontalAdvance(option.text)).textRoom);
}

std::vector<QRectF> ClassifierTreeDelegate::links(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QRect line = textLine(opt);
    // The letters the elision leaves, its "…" aside.
    const QString elided = opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, textRoom(opt, index, line));
    // Counts the letters of the original text that stay in sight. For example, eliding "A00 Холера
    // (G01*)" to "A00 Хол…" leaves 7, so any code ending past 7 gets an empty rectangle.
    const qsizetype whole = elided == opt.text ? opt.text.size() : elided.size() - 1;
    std::vector<QRectF> out;
    for (const DualCoding::Partner& partner : DualCoding::partners(opt.text)) {
        const qsizetype end = partner.at + partner.written.size();
        if (end > whole) {
            // An empty rectangle, rather than a skipped one, keeps the positions in out matching
            // the order of the partners.
            out.emplace_back();
            continue;
        }
        // The elided text shares this prefix with the full text, so measuring the full text's
        // prefix gives the x where the code is drawn.
        const qreal left = line.left() + opt.fontMetrics.horizontalAdvance(opt.text.left(partner.at));
        const qreal right = line.left() + opt.fontMetrics.horizontalAdvance(opt.text.left(end));
        out.emplace_back(left, line.top(), right - left, line.height());
    }
    return out;
}

void ClassifierTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (!SubdivisionMark::applies(index)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    } else {
        const QRect line = textLine(opt);
        const SubdivisionMark::Placement placement =
            SubdivisionMark::place(opt.font, line, opt.fontMetrics.horizontalAdvance(opt.text));
        // Elided here, the text fits the room before the mark, and the style draws it as it is.
        QStyleOptionViewItem elided = opt;
        elided.text = opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, int(placement.textRoom));
        style->drawControl(QStyle::CE_ItemViewItem, &elided, painter, widget);
        SubdivisionMark::paint(painter, opt, placement.mark);
    }
    // The partner codes underlined, as links are.
    const std::vector<QRectF> codes = links(option, index);
    if (codes.empty())
        return;
    // The centre of the text line plus half the font's height, minus its descent, gives the text's
    // baseline; 1.5 more puts the underline just below the letters.
    const qreal baseline =
        textLine(opt).center().y() + opt.fontMetrics.height() / 2.0 - opt.fontMetrics.descent() + 1.5;
    painter->save();
    painter->setPen(opt.palette.color(FocusedSelection::colourGroup(opt), (opt.state & QStyle::State_Selected)
                                                                              ? QPalette::HighlightedText
                                                                              : QPalette::Link));
    // Empty rectangles are codes cut off by the elision, and they get no underline.
    for (const QRectF& code : codes)
        if (!code.isEmpty())
            painter->drawLine(QPointF(code.left(), baseline), QPointF(code.right(), baseline));
    painter->restore();
}

QSize ClassifierTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Adding the mark and its gap lets the view give room for the whole name and the mark, so
    // nothing is elided when there is space.
    if (SubdivisionMark::applies(index))
        size.rwidth() += SubdivisionMark::width(option.font);
    return size;
}
