#pragma once

#include <QDialog>
#include <QList>
#include <QMargins>
#include <QPixmap>
#include <QPoint>

class DialogButton;
class QCheckBox;
class QEventLoop;
class QLabel;
class QPlainTextEdit;

// The program's own modal message box: a text with an icon above a row of buttons, chosen by a flags
// word (see DialogFlags.h). One instance serves the whole program (sharedMessageDialog(), through
// showMessageDialog).
class MessageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MessageDialog(QWidget* parent = nullptr);
    ~MessageDialog() override;

    // Shows text modally with the buttons and icon of flags and returns the result code. Called while
    // the dialog is already showing, it only changes what the dialog shows and returns 1 for flags 64,
    // 2 otherwise. From any thread but the main one it throws std::runtime_error("Error in ShowMessage!").
    int execute(const QString& text, int flags);

    // Any result ends the modal showing with that code (the close box and reject() give 2); execute()
    // hides the dialog itself.
    void done(int result) override;
    void reject() override;

signals:
    // Raised at the end of the show handling, once the default button has the focus.
    void shownAndFocused();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createComponents();
    void createPanels();
    void createCheckBox();
    void setObjectNames();
    void prepareWindow();
    void focusDefaultButton();
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    void buildButtonRow(const QList<int>& results);
    void appendButton(const QString& caption, int result);
    void arrangeButtons();
    void selectIcon(int index);

    void centreOn(const QWidget* owner);
    void moveToCentre();
    void prepareRow(int flags);
    int showModal();
    int outerWidth() const;
    int outerHeight() const;
    void setOuterHeight(int height);
    QMargins currentFrame() const;
    void adoptFrame();
    void setModalResult(int result);

    QWidget* m_background = nullptr; // the whole client area, buttons on it
    QWidget* m_textPanel = nullptr;  // white, behind the icon and the text
    QLabel* m_iconView = nullptr;
    QPlainTextEdit* m_textView = nullptr;
    QCheckBox* m_applyToAll = nullptr;
    QList<QPixmap> m_icons; // indexed by DialogFlags::Icon

    QList<DialogButton*> m_buttons; // left to right
    int m_defaultButton = 0;

    // A window manager tells the frame only once the window is mapped, and Qt may report none while
    // the window is hidden: the outer height and the centre are kept, the last frame reported is
    // assumed, and size and place are worked out again when the frame turns out other than assumed.
    int m_outerHeight = 0;
    int m_centringHeight = 0; // the outer height before the check box is added
    QPoint m_centre;
    QMargins m_frame; // the frame the size and place were worked out with: the last one reported

    QString m_text; // as given: the clipboard block repeats it unchanged
    int m_modalResult = 0;
    QEventLoop* m_modalLoop = nullptr;
};

// The shared instance, from createMessageDialog to freeMessageDialog; null outside that time. It is
// built by the first call on the interface thread in that time (null before it from other threads).
MessageDialog* sharedMessageDialog();

// The message module's start and end: the instance is built when first needed, freed at the end.
void createMessageDialog();
void freeMessageDialog();

// sharedMessageDialog()->execute(text, flags); throws std::logic_error when there is no shared instance.
int showMessageDialog(const QString& text, int flags);

// The window a showing takes its caption and centre from: the active window, or none.
QWidget* activeOwnerWindow();

// Line height of the memo's font times the rows its text takes at the memo's width (every wrapped row
// counts; an empty last line does not).
int memoTextHeight(const QPlainTextEdit* memo);
