/*
 * Sets up the suggestion list as a view that takes no focus and selects single rows, sizes it to
 * its lines, and places it either above the box or to the left of a panel. The delegate lets the
 * style draw each row with the text removed, so only the background, selection and focus are
 * drawn. It then draws the name itself, with the recent-search mark, italics or grey as the row
 * needs, the term at the right end, and the subdivision mark.
 */
#include "SuggestionPopup.h"

#include "SubdivisionMark.h"
#include "SuggestionModel.h"

#include <QApplication>
#include <QPainter>

namespace {
// The mark before a recent search.
constexpr QStringView recentMark = u"↺ ";
// Pixels between the name's room and the term; termWidth includes them.
constexpr int termGap = 12;
} // namespace

SuggestionPopup::SuggestionPopup(QWidget* parent) : QListView(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With tracking on, the view gets mouse moves even with no button held.
    setMouseTracking(true);
    setItemDelegate(new SuggestionDelegate(this));
    setFrameShape(QFrame::Box);
    hide();
}

int SuggestionPopup::preferredHeight() const
{
    // The count is clamped to 1..maximumLines: an empty model still gets one line's height, and 20
    // rows give 13.
    const int lines = std::clamp(model() ? model()->rowCount() : 0, 1, maximumLines);
    // The lines' own height once there are lines: a frame no taller than what it shows.
    const int rowHeight = sizeHintForRow(0);
    // Without a row to measure, the font's height plus 4 is used.
    const int lineHeight = rowHeight > 0 ? rowHeight : fontMetrics().height() + 4;
    // For example, 3 rows of 20 pixels in a 1-pixel frame give 62.
    return lines * lineHeight + 2 * frameWidth();
}

void SuggestionPopup::placeBeside(const QRect& panel, int bottom, int maximumWidth)
{
    // The width leaves 8 pixels, so the left edge never falls below 4. With panel.left 500 and a
    // maximum of 400, the list spans 96 to 496; with panel.left 300, it is 292 wide at 4.
    const int width = std::min(maximumWidth, panel.left() - 8);
    // If the preferred height reaches above the parent, top stops at 0 and the list is shorter.
    const int top = std::max(0, bottom - preferredHeight());
    setGeometry(panel.left() - 4 - width, top, width, bottom - top);
    raise();
}

void SuggestionPopup::placeAbove(const QRect& anchor, int minimumWidth)
{
    const QWidget* area = parentWidget();
    int height = preferredHeight();
    const int top = std::max(0, anchor.top() - 2 - height);
    // The list ends 2 pixels above the anchor. With anchor.top 100 and a preferred height of 300,
    // top is 0 and the height becomes 98.
    height = std::min(height, anchor.top() - 2 - top);
    // The list is at least as wide as the anchor or minimumWidth, but never wider than the parent
    // less 8.
    const int width = std::min(std::max(minimumWidth, anchor.width()), area->width() - 8);
    // The right edge aligns with the anchor's right edge, but the left edge is kept at 4 or more.
    const int left = std::max(4, anchor.right() - width + 1);
    setGeometry(left, top, width, height);
    raise();
}

void SuggestionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool recent = index.data(SuggestionModel::KindRole).toInt() == SuggestionModel::RecentSearch;
    QString text = opt.text;
    // Cleared so the style draws only the row's background, selection and focus; the text is laid
    // out below.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect line = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(2, 0, -2, 0);
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor greyColour = selected ? opt.palette.color(QPalette::Normal, QPalette::HighlightedText)
                                       : opt.palette.color(QPalette::Disabled, QPalette::Text);
    // A line kept while the newer text's answer is awaited is dimmed, as the results list is.
    const QColor textColour =
        index.data(SuggestionModel::StaleRole).toBool()
            ? greyColour
            : opt.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text);
    painter->save();
    QFont font = opt.font;
    if (recent) {
        text = recentMark.toString() + text;
        font.setItalic(true);
    }
    painter->setFont(font);
    const QFontMetrics metrics(font);
    // The term takes what the name leaves, up to a third of the line.
    const QString term = index.data(SuggestionModel::TermRole).toString();
    QString termShown;
    int termWidth = 0;
    if (!term.isEmpty()) {
        termShown = metrics.elidedText(QStringLiteral("← ") + term, Qt::ElideRight, line.width() / 3);
        termWidth = metrics.horizontalAdvance(termShown) + termGap;
    }
    const QRect nameLine = line.adjusted(0, 0, -termWidth, 0);
    const bool marked = SubdivisionMark::applies(index);
    const SubdivisionMark::Placement placement =
        SubdivisionMark::place(font, nameLine, marked ? metrics.horizontalAdvance(text) : qreal(nameLine.width()));
    // Unmarked rows get the whole name line, and the placement is used only for marked rows.
    const int room = marked ? int(placement.textRoom) : nameLine.width();
    // Recent searches are grey whether stale or not; entries are grey only when stale.
    painter->setPen(recent ? greyColour : textColour);
    painter->drawText(QRect(nameLine.left(), line.top(), room, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(text, Qt::ElideRight, room));
    if (!termShown.isEmpty()) {
        painter->setPen(greyColour);
        painter->drawText(QRect(line.right() - termWidth + termGap, line.top(), termWidth, line.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, termShown);
    }
    painter->restore();
    // Painted after restore, so the mark uses the row's own font rather than the recent search's
    // italics.
    if (marked)
        SubdivisionMark::paint(painter, opt, placement.mark);
}
