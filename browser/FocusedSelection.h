#pragma once

#include <QPalette>
#include <QStyledItemDelegate>

class QAbstractItemView;

// Of the tree and the results grid, only the view that has the keyboard focus (the one Ctrl+C
// takes its entry from) draws its selection in the strong highlight; the other draws it in a
// light grey with the text in its usual colour.
namespace FocusedSelection {

// Whether the view is its window's focus widget: keys go to it even while no window manager has
// made the window active, when hasFocus() is false.
bool isFocused(const QWidget* view);
// Marks the option active when its view has the focus, inactive otherwise, and gives it the weak
// inactive selection colours, whatever the style and the platform's palette.
void apply(QStyleOptionViewItem* option);
// The colour group the option's text and selection are drawn in.
QPalette::ColorGroup colourGroup(const QStyleOptionViewItem& option);
// Repaints the view whenever the focus comes to it or leaves it.
void repaintOnFocusChange(QAbstractItemView* view);

} // namespace FocusedSelection

// A delegate whose items show their selection strong only while the view that owns the delegate
// (its parent) has the focus.
class FocusedSelectionDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit FocusedSelectionDelegate(QObject* parent = nullptr);

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
