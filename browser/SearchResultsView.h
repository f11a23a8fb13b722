#pragma once

#include <QTableView>

#include <optional>

class QContextMenuEvent;
class QMenu;
class SearchResultsModel;

// The search results list: one column of entries, a hint over each (and over the title), its own
// context menu, and the command to open the current entry in the tree: Enter, or a double click
// on a row, on the title or on the empty space below.
class SearchResultsView : public QTableView
{
    Q_OBJECT
public:
    SearchResultsView(SearchResultsModel* model, QWidget* parent);

    // The menu the right button and the menu key open over the list; the window gives it its
    // commands.
    QMenu* menu() const { return m_menu; }

    // The entry the open command takes: the current one, or the first when none is current;
    // nothing while the list is closed.
    std::optional<qint64> entryToOpen() const;
    // The first entry becomes current and the list takes the focus.
    void focusFirst();

signals:
    void openRequested();

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openMenuAt(const QPoint& pos);
    bool openMenuFor(const QContextMenuEvent* event);
    // The entry's text in full, with its note and details, or the title's; false when over neither.
    bool showHint(QWidget* area, const QPoint& pos, const QPoint& globalPos);

    SearchResultsModel* m_model = nullptr;
    QMenu* m_menu = nullptr;
};
