#include "AboutDialog.h"
#include "LinkLabel.h"
#include "SystemInfo.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include <algorithm>

// Outside any namespace, as Q_INIT_RESOURCE requires; the call keeps the picture in a static link.
static void initAboutResources()
{
    Q_INIT_RESOURCE(about);
}

namespace {

const QString MakerSite = QStringLiteral("www.example.com");
const QString MakerPage = QStringLiteral("https://www.example.com/index.php?id=mkb10");
const QString SupportMail = QStringLiteral("support@example.com");

// The box is laid out in pixels, so its fonts are sized in pixels too and do not follow the screen's
// text size. A family missing here falls back to the system's sans-serif font.
QFont pixelFont(const QStringList& families, int pixelSize, bool bold = false)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont labelFont(bool bold = false)
{
    return pixelFont({QStringLiteral("MS Sans Serif")}, 11, bold);
}

template <typename Label = QLabel>
Label* makeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font)
{
    auto* label = new Label(parent);
    label->setObjectName(QLatin1String(name));
    label->setText(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Labels keep their designed place and grow when a substitute font draws the text wider or taller.
void placeLabel(QLabel* label, int x, int y, int width, int height)
{
    const QSize fit = label->sizeHint();
    label->setGeometry(x, y, std::max(width, fit.width()), std::max(height, fit.height()));
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void makeLink(QLabel* label, const QColor& colour, bool underline)
{
    setTextColour(label, colour);
    QFont font = label->font();
    font.setUnderline(underline);
    label->setFont(font);
}

// A bevel drawn as a single top line: the sunken pair of a dark and a light line.
QFrame* makeBevel(QWidget* parent, const char* name, int x, int y, int width)
{
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(QLatin1String(name));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(x, y, width, 2);
    return bevel;
}

} // namespace

AboutDialog::AboutDialog(SystemQueries queries, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_queries(std::move(queries))
{
    initAboutResources();
    setObjectName(QStringLiteral("Form3"));
    setFixedSize(440, 317);
    setFont(labelFont());
    createComponents();
    connectHandlers();
}

void AboutDialog::createComponents()
{
    MainPanel = new QFrame(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setFrameShape(QFrame::NoFrame);
    MainPanel->setGeometry(rect());
    MainPanel->setFont(pixelFont({QStringLiteral("MS Shell Dlg 2"), QStringLiteral("Tahoma")}, 11));

    createTitle();
    createLinks();
    createSystemLines();
    createImagePanel();
    createFooter();
}

void AboutDialog::createTitle()
{
    // The blue title lies over a grey copy 2 pixels lower and to the right, its shadow. The title's
    // font falls back to the shadow's so that both draw the same shapes.
    const QString title = QStringLiteral("МКБ-10");
    Label4 = makeLabel(MainPanel, "Label4", title, pixelFont({QStringLiteral("Tahoma")}, 27, true));
    setTextColour(Label4, palette().color(QPalette::Dark));
    placeLabel(Label4, 162, 5, 108, 33);
    Label5 = makeLabel(MainPanel, "Label5", title,
                       pixelFont({QStringLiteral("MS Shell Dlg 2"), QStringLiteral("Tahoma")}, 27, true));
    setTextColour(Label5, Qt::blue);
    placeLabel(Label5, 160, 3, 108, 33);
}

void AboutDialog::createLinks()
{
    Label3 = makeLabel(MainPanel, "Label3", QStringLiteral("Сайт поддержки:"), labelFont(true));
    placeLabel(Label3, 161, 67, 102, 13);
    Label7 = makeLabel<LinkLabel>(MainPanel, "Label7", MakerSite, labelFont());
    makeLink(Label7, Qt::blue, true);
    placeLabel(Label7, 168, 85, 94, 13);
    Bevel1 = makeBevel(MainPanel, "Bevel1", 160, 114, 265);

    Label8 = makeLabel(MainPanel, "Label8", QStringLiteral("E-mail:"), labelFont(true));
    placeLabel(Label8, 161, 123, 39, 13);
    Label9 = makeLabel<LinkLabel>(MainPanel, "Label9", SupportMail, labelFont());
    makeLink(Label9, Qt::blue, true);
    placeLabel(Label9, 168, 139, 113, 13);
    Bevel3 = makeBevel(MainPanel, "Bevel3", 160, 170, 265);
}

void AboutDialog::createSystemLines()
{
    Label1 = makeLabel(MainPanel, "Label1", QStringLiteral("Сведения о системе:"), labelFont(true));
    placeLabel(Label1, 162, 184, 127, 13);
    lblWindowsVersion = makeLabel(MainPanel, "lblWindowsVersion", QStringLiteral("Windows"), labelFont());
    lblWindowsVersion->move(168, 204);
    lblWindowsVersion->adjustSize();

    Label6 = makeLabel(MainPanel, "Label6", QStringLiteral("Доступно памяти для %1:").arg(m_queries.systemFamily()),
                       labelFont());
    placeLabel(Label6, 168, 220, 160, 13);
    lblMemory = makeLabel(MainPanel, "lblMemory", QStringLiteral("100.000 КБ"), labelFont());
    lblMemory->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblMemory->setGeometry(336, 220, 87, 13);
}

void AboutDialog::createImagePanel()
{
    pnlImage = new QFrame(MainPanel);
    pnlImage->setObjectName(QStringLiteral("pnlImage"));
    pnlImage->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlImage->setLineWidth(1);
    pnlImage->setGeometry(6, 10, 139, 251);

    imgStarfield = new QLabel(pnlImage);
    imgStarfield->setObjectName(QStringLiteral("imgStarfield"));
    imgStarfield->setAlignment(Qt::AlignCenter);
    imgStarfield->setPixmap(QPixmap(QStringLiteral(":/about/starfield.png")));
    imgStarfield->setGeometry(1, 1, 137, 249);

    // Created after the picture, so it is drawn over it.
    lblJvHotLink2 = makeLabel<LinkLabel>(pnlImage, "lblJvHotLink2", MakerSite, labelFont());
    makeLink(lblJvHotLink2, Qt::white, false);
    placeLabel(lblJvHotLink2, 20, 228, 94, 13);
}

void AboutDialog::createFooter()
{
    Bevel2 = makeBevel(MainPanel, "Bevel2", 6, 266, 419);
    Label10 =
        makeLabel(MainPanel, "Label10",
                  QStringLiteral("МКБ-10, версия %1. © Zemrion.").arg(QStringLiteral(MKB10_VERSION)), labelFont());
    placeLabel(Label10, 7, 278, 0, 13);
    Label11 = makeLabel(MainPanel, "Label11", QStringLiteral("Предоставляется «как есть», без каких-либо гарантий."),
                        labelFont());
    placeLabel(Label11, 7, 294, 0, 13);

    btnOK = new QPushButton(QStringLiteral("OK"), MainPanel);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(338, 280, 88, 25);
}

void AboutDialog::connectHandlers()
{
    connect(Label7, &LinkLabel::clicked, this, &AboutDialog::Label7Click);
    connect(lblJvHotLink2, &LinkLabel::clicked, this, &AboutDialog::Label7Click);
    connect(Label9, &LinkLabel::clicked, this, &AboutDialog::Label9Click);
    connect(btnOK, &QPushButton::clicked, this, &AboutDialog::reject);
}

int AboutDialog::showModal()
{
    FormShow();
    centreOnScreen();
    return exec();
}

void AboutDialog::FormShow()
{
    const OsVersionRecord version = m_queries.osVersion();
    lblWindowsVersion->setText(formatVersionLine(m_queries.systemName(), version.buildNumber, version.servicePackMajor,
                                                 m_queries.servicePackText()));
    lblWindowsVersion->adjustSize();
    lblMemory->setText(formatMemoryLine(m_queries.totalPhysicalMemory()));
}

void AboutDialog::Label7Click()
{
    QDesktopServices::openUrl(QUrl(MakerPage));
}

void AboutDialog::Label9Click()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + SupportMail));
}

void AboutDialog::reject()
{
    done(CancelResult);
}

void AboutDialog::centreOnScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (const QWidget* active = QApplication::activeWindow())
        screen = active->screen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}
