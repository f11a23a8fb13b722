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

#include <algorithm>
#include <optional>
#include <stdexcept>

MessageDialog* sharedMessageDialog = nullptr;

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

constexpr int designClientWidth = 503;
constexpr int designClientHeight = 174;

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
    FormCreate();
}

MessageDialog::~MessageDialog()
{
    qApp->removeEventFilter(this);
}

void MessageDialog::createComponents()
{
    setObjectName(QStringLiteral("ZemDialog"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont designFont(QStringLiteral("Tahoma"));
    designFont.setPixelSize(11);
    setFont(designFont);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(designClientWidth, designClientHeight);

    createPanels();
    createCheckBox();
    for (const char* name : {"information", "question", "warning", "error"})
        PngImageList1.append(QPixmap(QStringLiteral(":/dialogs/icons/%1.png").arg(QLatin1String(name))));

    // Key preview: the dialog sees each key before the focused control does.
    qApp->installEventFilter(this);
}

void MessageDialog::createPanels()
{
    SpTBXPanel2 = new QWidget(this);
    SpTBXPanel2->setObjectName(QStringLiteral("SpTBXPanel2"));
    SpTBXPanel2->setAutoFillBackground(true);
    SpTBXPanel2->setGeometry(rect());

    SpTBXPanel1 = new QWidget(SpTBXPanel2);
    SpTBXPanel1->setObjectName(QStringLiteral("SpTBXPanel1"));
    QPalette white = SpTBXPanel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    SpTBXPanel1->setPalette(white);
    SpTBXPanel1->setAutoFillBackground(true);
    SpTBXPanel1->setGeometry(0, 0, designClientWidth, 122);

    Image1 = new QLabel(SpTBXPanel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 17, 47, 48);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Memo1 = new QPlainTextEdit(SpTBXPanel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(88, 32, 377, 48);
    // Read-only and selectable by mouse only: Qt then never draws a caret in it.
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFocusPolicy(Qt::ClickFocus);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Rows start at the memo's edge, so the memo's width is the wrapping width memoTextHeight assumes.
    Memo1->document()->setDocumentMargin(0);
}

void MessageDialog::createCheckBox()
{
    // A child of the form itself, lying over the panels.
    SpTBXCheckBox1 = new QCheckBox(QStringLiteral("Применять ко всем текущим объектам"), this);
    SpTBXCheckBox1->setObjectName(QStringLiteral("SpTBXCheckBox1"));
    // The design width holds the caption in the design font; a wider substitute font must not cut it.
    SpTBXCheckBox1->setGeometry(88, 0, std::max(220, SpTBXCheckBox1->sizeHint().width()), 21);
    SpTBXCheckBox1->setChecked(true);
    SpTBXCheckBox1->hide();
    SpTBXCheckBox1->raise();
}

void MessageDialog::FormCreate()
{
    setWindowTitle(executableName());
    FDefaultBtn = 0;
    // The outer size counts the frame; with the native window made now, the frame is known from the
    // first showing wherever the platform can tell it before the window is mapped.
    create();
}

int MessageDialog::Execute(const QString& text, int flags)
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        throw std::runtime_error("Error in ShowMessage!");

    QWidget* owner = activeOwnerWindow();
    if (owner)
        setWindowTitle(owner->windowTitle());

    m_text = text;
    Memo1->setPlainText(text);
    Memo1->resize(Memo1->width(), std::max(memoTextHeight(Memo1) + 20, 50));
    setOuterHeight(Memo1->height() + 94);
    centreOn(owner);
    SpTBXPanel1->resize(SpTBXPanel1->width(), Memo1->height() + 17);
    SpTBXCheckBox1->hide();
    prepareRow(flags);
    SelectIcon(DialogFlags::icon(flags));
    FDefaultBtn = DialogFlags::defaultPosition(flags);

    // A call while an earlier showing still waits changes what is on screen and answers at once.
    const int result = isVisible() ? (flags == 64 ? DialogFlags::IdOk : DialogFlags::IdCancel) : showModal();

    if (SpTBXCheckBox1->isVisibleTo(this) && SpTBXCheckBox1->isChecked()) {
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
    int centreX = 0;
    int centreY = 0;
    if (owner) {
        const QRect frame = owner->frameGeometry();
        centreX = frame.left() + frame.width() / 2;
        centreY = frame.top() + frame.height() / 2;
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        centreX = screen->geometry().width() / 2;
        centreY = screen->geometry().height() / 2;
    }
    move(centreX - outerWidth() / 2, centreY - outerHeight() / 2);
}

void MessageDialog::prepareRow(int flags)
{
    const std::optional<DialogFlags::ButtonRow> row = DialogFlags::buttonRow(flags);
    if (!row) {
        // Low bits 6 and 7 keep the row of an earlier showing; with none yet, the plainest one.
        if (FButtonArray.isEmpty())
            BuildButtonRow({DialogFlags::IdOk});
        return;
    }
    if (row->checkBox) {
        SpTBXCheckBox1->move(SpTBXCheckBox1->x(), Memo1->y() + Memo1->height() - 15);
        SpTBXCheckBox1->show();
        SpTBXCheckBox1->setChecked(true);
        setOuterHeight(outerHeight() + SpTBXCheckBox1->height());
    }
    BuildButtonRow(row->results);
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

void MessageDialog::ClickOnFirstButton()
{
    if (!FButtonArray.isEmpty())
        FButtonArray.first()->click();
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
        FormShow();
}

void MessageDialog::FormShow()
{
    if (!FButtonArray.isEmpty()) {
        DialogButton* defaultButton = FButtonArray[std::min<qsizetype>(FDefaultBtn, FButtonArray.size() - 1)];
        for (DialogButton* button : std::as_const(FButtonArray))
            button->setDefault(button == defaultButton);
        defaultButton->setFocus();
    }
    emit OnTestCommandEnd(this);
}

void MessageDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SpTBXPanel2->setGeometry(rect());
}

bool MessageDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (FormKeyDown(keyEvent->key(), keyEvent->modifiers())) {
        keyEvent->accept();
        return true;
    }
    return false;
}

// Returns whether the key has been dealt with for good. Enter and Esc end the dialog, so they go no
// further; any other key goes on to the focused control (Ctrl+C may also copy the memo's selection).
bool MessageDialog::FormKeyDown(int key, Qt::KeyboardModifiers shift)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool escape = key == Qt::Key_Escape;
    if (enter || escape) {
        for (DialogButton* button : std::as_const(FButtonArray)) {
            if (button->isDefault()) {
                button->click();
                break;
            }
        }
    }
    if (escape) {
        const auto cancel = std::find_if(FButtonArray.cbegin(), FButtonArray.cend(), [](const DialogButton* button) {
            return button->modalResult() == DialogFlags::IdCancel;
        });
        if (cancel != FButtonArray.cend())
            (*cancel)->click();
        else
            setModalResult(DialogFlags::IdCancel);
    }
    if (key == Qt::Key_C && (shift & Qt::ControlModifier)) {
        QStringList captions;
        for (const DialogButton* button : std::as_const(FButtonArray))
            captions.append(button->text());
        QGuiApplication::clipboard()->setText(DialogFlags::clipboardText(executableName(), m_text, captions));
    }
    return enter || escape;
}

void MessageDialog::BuildButtonRow(const QList<int>& results)
{
    qDeleteAll(FButtonArray);
    FButtonArray.clear();
    for (int result : results) {
        const int index = DialogFlags::captionIndex(result);
        AppendButton(index < 0 ? QStringLiteral("OK") : interfaceString(index), result);
    }
    ArrangeButtons();
}

void MessageDialog::AppendButton(const QString& caption, int result)
{
    auto* button = new DialogButton(caption, result, SpTBXPanel2);
    button->resize(75, 25);
    button->setAutoDefault(false);
    FButtonArray.append(button);
    int top = Memo1->height() + 29;
    if (SpTBXCheckBox1->isVisibleTo(this))
        top += SpTBXCheckBox1->height() - 5;
    button->move(button->x(), top);
    button->resize(button->width() + 10, button->height());
    button->setObjectName(QStringLiteral("Button%1").arg(FButtonArray.size()));
    connect(button, &QPushButton::clicked, this, [this, result] { setModalResult(result); });
    button->show();
}

void MessageDialog::ArrangeButtons()
{
    if (FButtonArray.isEmpty())
        return;
    const int step = FButtonArray.first()->width() + 13;
    const int left0 = (outerWidth() - int(FButtonArray.size()) * step) / 2;
    for (int i = 0; i < FButtonArray.size(); ++i)
        FButtonArray[i]->move(left0 + i * step, FButtonArray[i]->y());
}

void MessageDialog::SelectIcon(int index)
{
    Image1->setPixmap(PngImageList1.value(index));
}

int MessageDialog::outerWidth() const
{
    return frameGeometry().width();
}

int MessageDialog::outerHeight() const
{
    return frameGeometry().height();
}

void MessageDialog::setOuterHeight(int height)
{
    setFixedHeight(height - (frameGeometry().height() - geometry().height()));
}

void createMessageDialog()
{
    if (!sharedMessageDialog)
        sharedMessageDialog = new MessageDialog();
}

void freeMessageDialog()
{
    delete sharedMessageDialog;
    sharedMessageDialog = nullptr;
}

int showMessageDialog(const QString& text, int flags)
{
    if (!sharedMessageDialog)
        throw std::logic_error("showMessageDialog called before createMessageDialog");
    return sharedMessageDialog->Execute(text, flags);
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
