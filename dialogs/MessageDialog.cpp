#include "MessageDialog.h"

#include "DialogFlags.h"
#include "InterfaceStrings.h"
#include "LanguageFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <optional>
#include <stdexcept>

class DialogButton : public QPushButton
{
public:
    DialogButton(const QString& caption, int modalResult, QWidget* parent)
        : QPushButton(caption, parent), m_modalResult(modalResult)
    {
    }

    int modalResult() const { return m_modalResult; }

private:
    int m_modalResult;
};

namespace {

// Read from any thread (a showing from another one is refused), written on the interface thread.
std::atomic<MessageDialog*> sharedInstance = nullptr;
std::atomic<bool> messagesStarted = false; // between createMessageDialog and freeMessageDialog

constexpr int clientWidth = 503;
constexpr int clientHeight = 174;

QString executableName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

int wrappedRows(const QString& line, const QFont& font, const QTextOption& option, qreal width)
{
    QTextLayout layout(line, font);
    layout.setTextOption(option);
    int rows = 0;
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(width);
        ++rows;
    }
    layout.endLayout();
    return std::max(rows, 1);
}

} // namespace

MessageDialog::MessageDialog(QWidget* parent) : QDialog(parent)
{
    createComponents();
    prepareWindow();
}

MessageDialog::~MessageDialog()
{
    qApp->removeEventFilter(this);
}

void MessageDialog::createComponents()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont dialogFont(QStringLiteral("Tahoma"));
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(clientWidth, clientHeight);

    createPanels();
    createCheckBox();
    setObjectNames();
    for (const char* name : {"information", "question", "warning", "error"})
        m_icons.append(QPixmap(QStringLiteral(":/dialogs/icons/%1.png").arg(QLatin1String(name)), "PNG"));

    // Key preview: the dialog sees each key before the focused control does.
    qApp->installEventFilter(this);
}

void MessageDialog::createPanels()
{
    m_background = new QWidget(this);
    m_background->setAutoFillBackground(true);
    m_background->setGeometry(rect());

    m_textPanel = new QWidget(m_background);
    QPalette white = m_textPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    m_textPanel->setPalette(white);
    m_textPanel->setAutoFillBackground(true);
    m_textPanel->setGeometry(0, 0, clientWidth, 122);

    m_iconView = new QLabel(m_textPanel);
    m_iconView->setGeometry(16, 17, 47, 48);
    m_iconView->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_textView = new QPlainTextEdit(m_textPanel);
    m_textView->setGeometry(88, 32, 377, 48);
    // Read-only and selectable by mouse only: Qt then never draws a caret in it.
    m_textView->setReadOnly(true);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setFocusPolicy(Qt::ClickFocus);
    m_textView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Rows start at the memo's edge, so the memo's width is the wrapping width memoTextHeight assumes.
    m_textView->document()->setDocumentMargin(0);
}

void MessageDialog::createCheckBox()
{
    // A child of the dialog itself, lying over the panels.
    m_applyToAll = new QCheckBox(QStringLiteral("Применять ко всем текущим объектам"), this);
    // 220 pixels hold the caption in Tahoma; a wider substitute font must not cut it.
    m_applyToAll->setGeometry(88, 0, std::max(220, m_applyToAll->sizeHint().width()), 21);
    m_applyToAll->setChecked(true);
    m_applyToAll->hide();
    m_applyToAll->raise();
}

void MessageDialog::setObjectNames()
{
    setObjectName(QStringLiteral("ZemDialog"));
    m_background->setObjectName(QStringLiteral("SpTBXPanel2"));
    m_textPanel->setObjectName(QStringLiteral("SpTBXPanel1"));
    m_iconView->setObjectName(QStringLiteral("Image1"));
    m_textView->setObjectName(QStringLiteral("Memo1"));
    m_applyToAll->setObjectName(QStringLiteral("SpTBXCheckBox1"));
}

void MessageDialog::prepareWindow()
{
    setWindowTitle(executableName());
    m_defaultButton = 0;
    // The outer size counts the frame; with the native window made now, the frame is known from the
    // first showing wherever the platform can tell it before the window is mapped.
    create();
    m_frame = currentFrame();
    m_outerHeight = frameGeometry().height();
}

int MessageDialog::execute(const QString& text, int flags)
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        throw std::runtime_error("Error in ShowMessage!");

    QWidget* owner = activeOwnerWindow();
    if (owner)
        setWindowTitle(owner->windowTitle());

    m_text = text;
    m_textView->setPlainText(text);
    m_textView->resize(m_textView->width(), std::max(memoTextHeight(m_textView) + 20, 50));
    setOuterHeight(m_textView->height() + 94);
    centreOn(owner);
    m_textPanel->resize(m_textPanel->width(), m_textView->height() + 17);
    m_applyToAll->hide();
    prepareRow(flags);
    selectIcon(DialogFlags::icon(flags));
    m_defaultButton = DialogFlags::defaultPosition(flags);

    // A call while an earlier showing still waits changes what is on screen and answers at once.
    const int result = isVisible() ? (flags == 64 ? DialogFlags::IdOk : DialogFlags::IdCancel) : showModal();

    if (m_applyToAll->isVisibleTo(this) && m_applyToAll->isChecked()) {
        if (result == DialogFlags::IdYes)
            return DialogFlags::IdYesTicked;
        if (result == DialogFlags::IdNo)
            return DialogFlags::IdNoTicked;
    }
    return result;
}

// The centre of the owner's outer rectangle, or of the primary screen; the height is the one before
// the check box is added.
void MessageDialog::centreOn(const QWidget* owner)
{
    m_centre = QPoint();
    if (owner) {
        const QRect frame = owner->frameGeometry();
        m_centre = QPoint(frame.left() + frame.width() / 2, frame.top() + frame.height() / 2);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        m_centre = QPoint(screen->geometry().width() / 2, screen->geometry().height() / 2);
    }
    m_centringHeight = outerHeight();
    moveToCentre();
}

// Placed by its inner rectangle: a window system may take a move() of a window it has framed before
// as the inner position.
void MessageDialog::moveToCentre()
{
    const QPoint outer(m_centre.x() - outerWidth() / 2, m_centre.y() - m_centringHeight / 2);
    setGeometry(QRect(outer + QPoint(m_frame.left(), m_frame.top()), size()));
}

void MessageDialog::prepareRow(int flags)
{
    const std::optional<DialogFlags::ButtonRow> row = DialogFlags::buttonRow(flags);
    if (!row) {
        // Low bits 6 and 7 keep the row of an earlier showing; with none yet, the plainest one.
        if (m_buttons.isEmpty())
            buildButtonRow({DialogFlags::IdOk});
        return;
    }
    if (row->checkBox) {
        m_applyToAll->move(m_applyToAll->x(), m_textView->y() + m_textView->height() - 15);
        m_applyToAll->show();
        m_applyToAll->setChecked(true);
        setOuterHeight(outerHeight() + m_applyToAll->height());
    }
    buildButtonRow(row->results);
}

int MessageDialog::showModal()
{
    m_modalResult = 0;
    show();
    // The show handling may already have set a result.
    if (m_modalResult == 0) {
        QEventLoop loop;
        m_modalLoop = &loop;
        loop.exec(QEventLoop::DialogExec);
        m_modalLoop = nullptr;
    }
    hide();
    // The loop also ends when the application quits; that counts as cancelling.
    return m_modalResult != 0 ? m_modalResult : int(DialogFlags::IdCancel);
}

void MessageDialog::done(int result)
{
    setModalResult(result);
}

void MessageDialog::reject()
{
    setModalResult(DialogFlags::IdCancel);
}

void MessageDialog::setModalResult(int result)
{
    m_modalResult = result;
    if (m_modalLoop && result != 0)
        m_modalLoop->quit();
}

void MessageDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        focusDefaultButton();
}

void MessageDialog::focusDefaultButton()
{
    if (!m_buttons.isEmpty()) {
        DialogButton* defaultButton = m_buttons[std::min<qsizetype>(m_defaultButton, m_buttons.size() - 1)];
        for (DialogButton* button : std::as_const(m_buttons))
            button->setDefault(button == defaultButton);
        defaultButton->setFocus();
    }
    emit shownAndFocused();
}

void MessageDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_background->setGeometry(rect());
}

bool MessageDialog::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    if (isVisible())
        adoptFrame();
    return handled;
}

// Under a window manager the frame of the first showing becomes known only after the window is
// mapped: the height set before then held the whole outer figure, and the centre and the row counted
// no frame.
void MessageDialog::adoptFrame()
{
    const QMargins frame = currentFrame();
    if (frame.isNull() || frame == m_frame)
        return;
    setOuterHeight(m_outerHeight);
    arrangeButtons();
    moveToCentre();
}

bool MessageDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (handleKey(keyEvent->key(), keyEvent->modifiers())) {
        keyEvent->accept();
        return true;
    }
    return false;
}

// Returns whether the key has been dealt with for good. Enter and Esc end the dialog, so they go no
// further; any other key goes on to the focused control (Ctrl+C may also copy the memo's selection).
bool MessageDialog::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool escape = key == Qt::Key_Escape;
    if (enter || escape) {
        for (DialogButton* button : std::as_const(m_buttons)) {
            if (button->isDefault()) {
                button->click();
                break;
            }
        }
    }
    if (escape) {
        const auto cancel = std::find_if(m_buttons.cbegin(), m_buttons.cend(), [](const DialogButton* button) {
            return button->modalResult() == DialogFlags::IdCancel;
        });
        if (cancel != m_buttons.cend())
            (*cancel)->click();
        else
            setModalResult(DialogFlags::IdCancel);
    }
    if (key == Qt::Key_C && (modifiers & Qt::ControlModifier)) {
        QStringList captions;
        for (const DialogButton* button : std::as_const(m_buttons))
            captions.append(button->text());
        QGuiApplication::clipboard()->setText(DialogFlags::clipboardText(executableName(), m_text, captions));
    }
    return enter || escape;
}

void MessageDialog::buildButtonRow(const QList<int>& results)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int result : results) {
        const int index = DialogFlags::captionIndex(result);
        appendButton(index < 0 ? QStringLiteral("OK") : interfaceString(index), result);
    }
    arrangeButtons();
}

void MessageDialog::appendButton(const QString& caption, int result)
{
    auto* button = new DialogButton(caption, result, m_background);
    button->resize(75, 25);
    button->setAutoDefault(false);
    m_buttons.append(button);
    int top = m_textView->height() + 29;
    if (m_applyToAll->isVisibleTo(this))
        top += m_applyToAll->height() - 5;
    button->move(button->x(), top);
    button->resize(button->width() + 10, button->height());
    button->setObjectName(QStringLiteral("Button%1").arg(m_buttons.size()));
    connect(button, &QPushButton::clicked, this, [this, result] { setModalResult(result); });
    button->show();
}

void MessageDialog::arrangeButtons()
{
    if (m_buttons.isEmpty())
        return;
    const int step = m_buttons.first()->width() + 13;
    const int left0 = (outerWidth() - int(m_buttons.size()) * step) / 2;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->move(left0 + i * step, m_buttons[i]->y());
}

void MessageDialog::selectIcon(int index)
{
    m_iconView->setPixmap(m_icons.value(index));
}

int MessageDialog::outerWidth() const
{
    return width() + m_frame.left() + m_frame.right();
}

int MessageDialog::outerHeight() const
{
    return m_outerHeight;
}

void MessageDialog::setOuterHeight(int height)
{
    m_outerHeight = height;
    // The last frame the platform reported stays while it reports none.
    if (const QMargins frame = currentFrame(); !frame.isNull())
        m_frame = frame;
    setFixedHeight(height - m_frame.top() - m_frame.bottom());
}

// As the platform tells it now; QWidget's own figure may still be that of a hidden window.
QMargins MessageDialog::currentFrame() const
{
    const QWindow* window = windowHandle();
    return window ? window->frameMargins() : QMargins();
}

MessageDialog* sharedMessageDialog()
{
    // Built at its first use, on the interface thread: its text view sets up the fonts, which the
    // first window of the program does not need.
    if (!sharedInstance && messagesStarted && QThread::currentThread() == QCoreApplication::instance()->thread())
        sharedInstance = new MessageDialog();
    return sharedInstance;
}

void createMessageDialog()
{
    messagesStarted = true;
}

void freeMessageDialog()
{
    messagesStarted = false;
    delete sharedInstance.exchange(nullptr);
}

int showMessageDialog(const QString& text, int flags)
{
    if (!messagesStarted)
        throw std::logic_error("showMessageDialog called before createMessageDialog");
    MessageDialog* dialog = sharedMessageDialog();
    if (!dialog) // another thread, before the first showing
        throw std::runtime_error("Error in ShowMessage!");
    return dialog->execute(text, flags);
}

QWidget* activeOwnerWindow()
{
    return QApplication::activeWindow();
}

int memoTextHeight(const QPlainTextEdit* memo)
{
    const QFont font = memo->font();
    const QTextOption option = memo->document()->defaultTextOption();
    const qreal width = memo->width() - 2 * memo->document()->documentMargin();
    int rows = 0;
    for (const QString& line : LanguageFile::splitLines(memo->toPlainText()))
        rows += wrappedRows(line, font, option, width);
    return QFontMetrics(font).height() * rows;
}
