#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>

class QKeyEvent;
class QLineEdit;
class QModelIndex;
class SearchEngine;
class Suggester;
class SuggestionModel;
class SuggestionPopup;
struct SearchOutcome;

// Suggestions as the search box is typed into: from the second character the entries the engine
// suggests (worked out off the typing path; an answer for an older text is never shown), and from
// the first the recent searches that begin with the text. Down and Up move through them, Enter or
// a double click takes one, Esc closes them; Enter with none chosen is left to the box. The lines
// for the text before a keystroke stay, dimmed and out of reach, until the new ones replace them.
//
// Keys never reach lines that answer another text than the box's: a Down that comes before the
// box's text has its answer (fast keys, a paste, a macro) waits for it, and every key after it
// waits in turn; from a box whose text the results list does not answer, Down asks for the text's
// suggestions first.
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
    // The text the results list answers (the window's last search), trimmed; empty when none.
    void setAnsweredText(const QString& text) { m_answeredText = text; }
    // Whether keys wait for the answer to the box's text.
    bool isHoldingKeys() const { return !m_held.isEmpty(); }
    // How long held keys wait for an answer at most; then they go on as if it had come empty.
    static constexpr int holdLimitMs = 3000;
    SuggestionPopup* popup() const { return m_popup; }

    // Minimum width of the list: wider than a narrow panel, so that names can be read.
    static constexpr int minimumWidth = 560;
    // The room left of the panel from which the list stands there, beside the results.
    static constexpr int besideWidth = 400;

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
    bool handleDown();
    // Whether the results list answers what the box holds.
    bool resultsAnswerBox() const;
    // Starts working out the box's text's suggestions (the recent searches at once).
    void requestFor(const QString& text);
    void hold(const QKeyEvent* key);
    void releaseHeld();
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
    QString m_answeredText;
    QString m_linesText; // the text the list's lines answer (stale while an answer is due)

    struct HeldKey
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    QList<HeldKey> m_held;
    QTimer* m_holdLimit;
};
