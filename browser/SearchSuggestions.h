#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QLineEdit;
class QModelIndex;
class SearchEngine;
class Suggester;
class SuggestionModel;
class SuggestionPopup;
struct SearchOutcome;

// Suggestions as the search box is typed into: from the first character the recent searches that
// begin with the text, from the second the entries the engine suggests (worked out off the
// typing path; an answer for an older text is never shown). Down and Up move through them, Enter
// or a double click takes one, Esc closes them; Enter with none chosen is left to the box.
class SearchSuggestions : public QObject
{
    Q_OBJECT
public:
    // popupParent: the window the list is shown over, above anchor (the box's panel).
    SearchSuggestions(QLineEdit* box, QWidget* anchor, QWidget* popupParent);
    ~SearchSuggestions() override;

    void setEngine(std::shared_ptr<const SearchEngine> engine);
    void setRecentSearches(const QStringList& recent) { m_recent = recent; }
    // Off: only the recent searches are offered.
    void setEntriesOffered(bool on);
    bool entriesOffered() const { return m_entriesOffered; }

    bool isOpen() const;
    void close();
    SuggestionPopup* popup() const { return m_popup; }

    // Minimum width of the list: wider than a narrow panel, so that names can be read.
    static constexpr int minimumWidth = 560;

signals:
    // An entry was taken: its id, and the box's text it was suggested for.
    void entryChosen(qint64 id, const QString& text);
    // A recent search was taken.
    void searchChosen(const QString& text);
    // What the status line should say while typing; empty when there is nothing to say.
    void statusChanged(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edited(const QString& text);
    void answered(const QString& text, const SearchOutcome& outcome, std::shared_ptr<const SearchEngine> engine);
    bool handleKey(int key);
    void choose(const QModelIndex& index);
    void moveCurrent(int step);
    void place();
    void showIfAny();
    // Whether entries are suggested for this text: on, and long enough.
    bool offersEntries(const QString& text) const;

    QLineEdit* m_box;
    QPointer<QWidget> m_anchor;
    SuggestionPopup* m_popup;
    SuggestionModel* m_model;
    Suggester* m_suggester;
    QStringList m_recent;
    bool m_entriesOffered = true;
    bool m_waiting = false; // an answer is due for the box's text
};
