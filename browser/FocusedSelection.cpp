#include "FocusedSelection.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QWindow>

#include <utility>

namespace FocusedSelection {

namespace {

// Repaints a view when it becomes its window's focus widget or stops being it. The window says so
// whether or not it is active, unlike QApplication::focusChanged; it is known once the view is
// shown, and again each time, should the view have moved to another window.
class FocusRepaint : public QObject
{
public:
    explicit FocusRepaint(QAbstractItemView* view) : QObject(view), m_view(view), m_viewport(view->viewport())
    {
        view->installEventFilter(this);
        if (view->isVisible())
            follow(view->window()->windowHandle());
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            follow(m_view->window()->windowHandle());
        return false;
    }

private:
    void follow(QWindow* window)
    {
        if (!window || window == m_window)
            return;
        disconnect(m_connection);
        m_window = window;
        m_focused = isFocused(m_view);
        m_connection = connect(window, &QWindow::focusObjectChanged, this, [this] {
            const bool focused = isFocused(m_view);
            if (focused != std::exchange(m_focused, focused) && m_viewport)
                m_viewport->update();
        });
    }

    // Kept as plain widgets: the focus also moves while the view is being destroyed, when it is
    // no item view any more.
    QWidget* m_view;
    QPointer<QWidget> m_viewport;
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_connection;
    bool m_focused = false;
};

} // namespace

bool isFocused(const QWidget* view)
{
    return view && view->window()->focusWidget() == view;
}

void apply(QStyleOptionViewItem* option)
{
    if (!option->widget)
        return;
    option->state.setFlag(QStyle::State_Active, isFocused(option->widget));
    // A fifth of the way from the view's background to its text: light grey on a light palette, a
    // shade lighter than the background on a dark one. The text keeps the item's own colour.
    const QPalette& colours = option->widget->palette();
    const QColor base = colours.color(QPalette::Active, QPalette::Base);
    const QColor text = colours.color(QPalette::Active, QPalette::Text);
    const auto mix = [](int from, int to) { return from + (to - from) / 5; };
    option->palette.setColor(
        QPalette::Inactive, QPalette::Highlight,
        QColor(mix(base.red(), text.red()), mix(base.green(), text.green()), mix(base.blue(), text.blue())));
    option->palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                             option->palette.color(QPalette::Active, QPalette::Text));
}

QPalette::ColorGroup colourGroup(const QStyleOptionViewItem& option)
{
    if (!(option.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
}

void repaintOnFocusChange(QAbstractItemView* view)
{
    new FocusRepaint(view);
}

} // namespace FocusedSelection

FocusedSelectionDelegate::FocusedSelectionDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    if (auto* view = qobject_cast<QAbstractItemView*>(parent))
        FocusedSelection::repaintOnFocusChange(view);
}

void FocusedSelectionDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    FocusedSelection::apply(option);
}
