#pragma once

#include <QListView>
#include <QStyledItemDelegate>

// The list of suggestions over the window, above the search box: it never takes the focus, so
// typing goes on in the box. Recent searches are marked; an entry shows its code and name, the
// final-code mark when it has subdivisions, and the index's term that led to it.
class SuggestionPopup : public QListView
{
    Q_OBJECT
public:
    static constexpr int maximumLines = 13;

    explicit SuggestionPopup(QWidget* parent);

    // Places the list with its bottom edge just above anchor (in the parent's coordinates), its
    // right edge at anchor's right, at least minimumWidth wide, within the parent.
    void placeAbove(const QRect& anchor, int minimumWidth);
    // Places the list left of panel (in the parent's coordinates), its bottom at bottom, at most
    // maximumWidth wide: beside the results and the status line, which it then leaves in sight.
    void placeBeside(const QRect& panel, int bottom, int maximumWidth);

private:
    // The height that shows every line, up to maximumLines.
    int preferredHeight() const;
};

class SuggestionDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
