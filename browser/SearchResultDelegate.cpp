/*
 * Paints one search result cell in two passes. First the style draws the cell's background,
 * selection and focus with the text taken out; then a text layout draws the text with its matched
 * ranges in bold. The italics come from initStyleOption, which paint calls on its own copy of the
 * option. An entry with the subdivisions mark has its text clipped short of the mark, and the mark
 * is painted last.
 */
#include "SearchResultDelegate.h"

#include "SearchResultsModel.h"
#include "SubdivisionMark.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

void SearchResultDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    FocusedSelectionDelegate::initStyleOption(option, index);
    if (index.data(SearchResultsModel::StageRole).toInt() != int(SearchStage::Literal))
        option->font.setItalic(true);
}

void SearchResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The text is cleared before the style draws the item, so that only the layout below draws it;
    // otherwise it would appear twice.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QList<QTextLayout::FormatRange> formats;
    for (const HighlightRange& range : index.data(SearchResultsModel::HighlightsRole).value<QList<HighlightRange>>()) {
        QTextLayout::FormatRange format;
        format.start = range.start;
        format.length = range.length;
        format.format.setFontWeight(QFont::Bold);
        // Matches on a selected row are bold only, drawn on the selection's own colour.
        if (!(opt.state & QStyle::State_Selected))
            format.format.setBackground(QColor(255, 236, 139));
        formats.append(format);
    }
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    QTextLayout layout(text, opt.font);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6); // one line, cut at the cell's edge like the plain grid
    layout.endLayout();

    const QColor pen =
        opt.palette.color(FocusedSelection::colourGroup(opt),
                          (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
    const QPointF origin(textRect.left() + 2, textRect.top() + (textRect.height() - line.height()) / 2);
    QRectF clip = textRect;
    const bool marked = SubdivisionMark::applies(index);
    SubdivisionMark::Placement mark;
    if (marked) {
        mark = SubdivisionMark::place(opt.font, textRect.adjusted(2, 0, -2, 0), line.naturalTextWidth());
        // Cut before the first letter that does not fit whole, so that the mark follows whole letters.
        int fitting = line.xToCursor(mark.textRoom, QTextLine::CursorOnCharacter);
        // xToCursor may land on a character that runs past textRoom, so the loop steps back until
        // the cursor fits. With textRoom 100 and cursor 12 at x 103, cursor 11 at x 96 sets the
        // clip 96 past the origin.
        while (fitting > 0 && line.cursorToX(fitting) > mark.textRoom)
            --fitting;
        clip.setRight(origin.x() + line.cursorToX(fitting));
    }
    painter->save();
    painter->setClipRect(clip);
    painter->setPen(pen);
    layout.draw(painter, origin);
    painter->restore();
    if (marked)
        SubdivisionMark::paint(painter, opt, mark.mark);
}
