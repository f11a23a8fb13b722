#include "SearchResultDelegate.h"

#include "SearchResultsModel.h"
#include "SubdivisionMark.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

void SearchResultDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(SearchResultsModel::StageRole).toInt() != int(SearchStage::Literal))
        option->font.setItalic(true);
}

void SearchResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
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

    const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    const QColor pen = (opt.state & QStyle::State_Selected) ? opt.palette.color(group, QPalette::HighlightedText)
                                                      : opt.palette.color(group, QPalette::Text);
    painter->save();
    painter->setClipRect(textRect);
    painter->setPen(pen);
    const qreal top = textRect.top() + (textRect.height() - line.height()) / 2;
    layout.draw(painter, QPointF(textRect.left() + 2, top));
    painter->restore();
    if (SubdivisionMark::applies(index))
        SubdivisionMark::paint(painter, opt, textRect, textRect.left() + 2 + line.naturalTextWidth());
}
