/*
 * Builds a fixed-size about box whose widgets sit at absolute pixel positions on one main panel,
 * and fills its system lines only when it is shown. The constructor runs the create steps, then
 * names the widgets and connects the three link labels and the OK button; both of those later
 * steps use pointers that only the create steps fill. showModal reads the SystemQueries into the
 * system and memory labels, centres the box and runs exec(). setClassifier can replace the edition
 * and database lines at any time after construction, and the links open through QDesktopServices
 * with the MakerLinks given at construction.
 */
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

// Every caption and value line uses this 11-pixel font, and the constructor makes it the dialog's
// own font as well.
QFont labelFont(bool bold = false)
{
    return pixelFont({QStringLiteral("MS Sans Serif")}, 11, bold);
}

// Label defaults to QLabel; LinkLabel comes through here too, because its constructor takes only a
// parent. The parent owns the new label and deletes it.
template <typename Label = QLabel> Label* makeLabel(QWidget* parent, const QString& text, const QFont& font)
{
    auto* label = new Label(parent);
    label->setText(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Labels keep their given place and grow when a substitute font draws the text wider or taller.
void placeLabel(QLabel* label, int x, int y, int width, int height)
{
    // sizeHint reflects the text and font already set, so each caller places a label after
    // makeLabel and makeLink. A width of 0, as the footer lines pass, means the width always comes
    // from the text.
    const QSize fit = label->sizeHint();
    label->setGeometry(x, y, std::max(width, fit.width()), std::max(height, fit.height()));
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    // Only WindowText changes in a copy of the palette, so every other role stays as the widget
    // had it.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Callers choose the style: blue and underlined for the two text links, white and plain for the
// link drawn over the picture.
void makeLink(QLabel* label, const QColor& colour, bool underline)
{
    setTextColour(label, colour);
    QFont font = label->font();
    font.setUnderline(underline);
    label->setFont(font);
}

// A sunken horizontal rule: a dark and a light line.
QFrame* makeRule(QWidget* parent, int x, int y, int width)
{
    auto* bevel = new QFrame(parent);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    // The height of 2 holds the dark line and the light line.
    bevel->setGeometry(x, y, width, 2);
    return bevel;
}

} // namespace

// CustomizeWindowHint drops the default decorations, so the box shows only a title and a close
// button. The queries and links are moved into the members.
AboutDialog::AboutDialog(SystemQueries queries, MakerLinks links, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_queries(std::move(queries)), m_links(std::move(links))
{
    initAboutResources();
    // This must come before createComponents, which copies rect(), 440 by 317, into the main
    // panel's geometry.
    setFixedSize(440, 317);
    setFont(labelFont());
    createComponents();
    // Both of these steps dereference the widget pointers, so they must follow createComponents.
    setObjectNames();
    connectHandlers();
}

void AboutDialog::createComponents()
{
    m_mainPanel = new QFrame(this);
    m_mainPanel->setFrameShape(QFrame::NoFrame);
    m_mainPanel->setGeometry(rect());
    // Labels set their own font in makeLabel, so this panel font reaches only widgets without one,
    // such as the OK button.
    m_mainPanel->setFont(pixelFont({QStringLiteral("MS Shell Dlg 2"), QStringLiteral("Tahoma")}, 11));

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
    // The shadow is created first, so the title, a later sibling, is drawn above it.
    m_titleShadow = makeLabel(m_mainPanel, title, pixelFont({QStringLiteral("Tahoma")}, 27, true));
    setTextColour(m_titleShadow, palette().color(QPalette::Dark));
    placeLabel(m_titleShadow, 162, 5, 108, 33);
    m_title = makeLabel(m_mainPanel, title,
                        pixelFont({QStringLiteral("MS Shell Dlg 2"), QStringLiteral("Tahoma")}, 27, true));
    setTextColour(m_title, Qt::blue);
    placeLabel(m_title, 160, 3, 108, 33);
}

void AboutDialog::createLinks()
{
    m_siteCaption = makeLabel(m_mainPanel, QStringLiteral("Сайт поддержки:"), labelFont(true));
    placeLabel(m_siteCaption, 161, 67, 102, 13);
    // A LinkLabel, so that connectHandlers can connect its clicked signal. Its text is either the
    // help page's title or the site's address, depending on MakerLinks.
    m_siteLink = makeLabel<LinkLabel>(m_mainPanel, m_links.siteText, labelFont());
    makeLink(m_siteLink, Qt::blue, true);
    placeLabel(m_siteLink, 168, 85, 94, 13);
    // The rule runs from x 160 to 425, the same right edge as the edition and database lines (162
    // + 263).
    m_siteRule = makeRule(m_mainPanel, 160, 114, 265);

    m_mailCaption = makeLabel(m_mainPanel, QStringLiteral("E-mail:"), labelFont(true));
    placeLabel(m_mailCaption, 161, 123, 39, 13);
    m_mailLink = makeLabel<LinkLabel>(m_mainPanel, m_links.mailText, labelFont());
    makeLink(m_mailLink, Qt::blue, true);
    placeLabel(m_mailLink, 168, 139, 113, 13);
    m_mailRule = makeRule(m_mainPanel, 160, 170, 265);
}

void AboutDialog::createSystemLines()
{
    m_systemCaption = makeLabel(m_mainPanel, QStringLiteral("Сведения о системе:"), labelFont(true));
    placeLabel(m_systemCaption, 162, 184, 127, 13);
    // This line stays empty until fillSystemLines. It has no fixed width, so adjustSize there
    // sizes it to its text.
    m_systemLine = makeLabel(m_mainPanel, QString(), labelFont());
    m_systemLine->move(168, 204);
    m_systemLine->adjustSize();

    m_memoryCaption =
        makeLabel(m_mainPanel, QStringLiteral("Доступно памяти для %1:").arg(m_queries.systemFamily()), labelFont());
    placeLabel(m_memoryCaption, 168, 220, 160, 13);
    m_memoryLine = makeLabel(m_mainPanel, QString(), labelFont());
    // The label is right-aligned in a fixed 87-pixel box ending at x 423, so a number of any
    // length keeps the same right edge.
    m_memoryLine->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_memoryLine->setGeometry(336, 220, 87, 13);

    // A line each, as high as the font the system substitutes needs.
    m_editionLine = makeLabel(m_mainPanel, QString(), labelFont());
    // Example: if the substitute font needs 15 pixels, line is 15 and the database line starts at
    // y 253.
    const int line = std::max(13, m_editionLine->fontMetrics().height());
    m_editionLine->setGeometry(162, 238, 263, line);
    m_databaseLine = makeLabel(m_mainPanel, QString(), labelFont());
    m_databaseLine->setGeometry(162, 238 + line, 263, line);
    // This starts the box with the "not loaded" edition text and an empty database line.
    setClassifier(QString(), QString());
}

void AboutDialog::createImagePanel()
{
    m_picturePanel = new QFrame(m_mainPanel);
    m_picturePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_picturePanel->setLineWidth(1);
    m_picturePanel->setGeometry(6, 10, 139, 251);

    m_picture = new QLabel(m_picturePanel);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setPixmap(QPixmap(QStringLiteral(":/about/starfield.png"), "PNG"));
    // The label is inset by the panel's 1-pixel line on each side: 139 − 2 = 137 and 251 − 2 =
    // 249.
    m_picture->setGeometry(1, 1, 137, 249);

    // Created after the picture, so it is drawn over it.
    m_pictureLink = makeLabel<LinkLabel>(m_picturePanel, m_links.siteText, labelFont());
    makeLink(m_pictureLink, Qt::white, false);
    placeLabel(m_pictureLink, 20, 228, 94, 13);
}

void AboutDialog::createFooter()
{
    m_footerRule = makeRule(m_mainPanel, 6, 266, 419);
    m_versionLabel = makeLabel(
        m_mainPanel, QStringLiteral("МКБ-10, версия %1. © Zemrion.").arg(QStringLiteral(MKB10_VERSION)), labelFont());
    placeLabel(m_versionLabel, 7, 278, 0, 13);
    m_disclaimer =
        makeLabel(m_mainPanel, QStringLiteral("Предоставляется «как есть», без каких-либо гарантий."), labelFont());
    placeLabel(m_disclaimer, 7, 294, 0, 13);

    m_okButton = new QPushButton(QStringLiteral("OK"), m_mainPanel);
    m_okButton->setGeometry(338, 280, 88, 25);
}

void AboutDialog::setObjectNames()
{
    setObjectName(QStringLiteral("Form3"));
    m_mainPanel->setObjectName(QStringLiteral("MainPanel"));
    m_titleShadow->setObjectName(QStringLiteral("Label4"));
    m_title->setObjectName(QStringLiteral("Label5"));
    m_siteCaption->setObjectName(QStringLiteral("Label3"));
    m_siteLink->setObjectName(QStringLiteral("Label7"));
    m_siteRule->setObjectName(QStringLiteral("Bevel1"));
    m_mailCaption->setObjectName(QStringLiteral("Label8"));
    m_mailLink->setObjectName(QStringLiteral("Label9"));
    m_mailRule->setObjectName(QStringLiteral("Bevel3"));
    m_systemCaption->setObjectName(QStringLiteral("Label1"));
    m_systemLine->setObjectName(QStringLiteral("lblWindowsVersion"));
    m_editionLine->setObjectName(QStringLiteral("lblEdition"));
    m_databaseLine->setObjectName(QStringLiteral("lblDatabase"));
    m_memoryCaption->setObjectName(QStringLiteral("Label6"));
    m_memoryLine->setObjectName(QStringLiteral("lblMemory"));
    m_footerRule->setObjectName(QStringLiteral("Bevel2"));
    m_versionLabel->setObjectName(QStringLiteral("Label10"));
    m_disclaimer->setObjectName(QStringLiteral("Label11"));
    m_picturePanel->setObjectName(QStringLiteral("pnlImage"));
    m_picture->setObjectName(QStringLiteral("imgStarfield"));
    m_pictureLink->setObjectName(QStringLiteral("lblJvHotLink2"));
    m_okButton->setObjectName(QStringLiteral("btnOK"));
}

void AboutDialog::connectHandlers()
{
    connect(m_siteLink, &LinkLabel::clicked, this, &AboutDialog::openSite);
    // The picture's link and the site link open the same address.
    connect(m_pictureLink, &LinkLabel::clicked, this, &AboutDialog::openSite);
    connect(m_mailLink, &LinkLabel::clicked, this, &AboutDialog::writeMail);
    // Routing OK through reject makes it end the box the same way Esc and the close button do.
    connect(m_okButton, &QPushButton::clicked, this, &AboutDialog::reject);
}

int AboutDialog::showModal()
{
    // The queries are read again on every showModal, so the memory line is current each time the
    // box opens.
    fillSystemLines();
    centreOnScreen();
    return exec();
}

void AboutDialog::fillSystemLines()
{
    m_systemLine->setText(formatSystemLine(m_queries.systemName(), m_queries.buildNumber()));
    // The memory line needs no adjustSize, because its geometry is fixed.
    m_systemLine->adjustSize();
    m_memoryLine->setText(formatMemoryLine(m_queries.totalPhysicalMemory()));
}

void AboutDialog::setClassifier(const QString& edition, const QString& database, const QString& fallback)
{
    m_editionLine->setText(edition.isEmpty() ? QStringLiteral("Классификатор не загружен") : edition);
    // The fallback wording is used only when both fallback and database are non-empty. A fallback
    // with no database takes the ordinary path below.
    if (!fallback.isEmpty() && !database.isEmpty()) {
        // What matters first is that this is not the server's classification.
        const QString shown = QStringLiteral("Запасной классификатор этого компьютера: сервер недоступен");
        m_databaseLine->setText(
            m_databaseLine->fontMetrics().elidedText(shown, Qt::ElideRight, m_databaseLine->width()));
        // The tooltip keeps everything the elided text may cut: the fallback reason first, then
        // the database.
        m_databaseLine->setToolTip(QStringLiteral("%1; открыт %2").arg(fallback, database));
        return;
    }
    // A long path keeps its ends: the server and the file's name.
    const QString shown = database.isEmpty() ? QString() : QStringLiteral("База: ") + database;
    // The text is elided to the 263-pixel width set in createSystemLines. With no database, both
    // the text and the tooltip are empty.
    m_databaseLine->setText(m_databaseLine->fontMetrics().elidedText(shown, Qt::ElideMiddle, m_databaseLine->width()));
    m_databaseLine->setToolTip(database);
}

void AboutDialog::openSite()
{
    QDesktopServices::openUrl(m_links.siteUrl);
}

void AboutDialog::writeMail()
{
    QDesktopServices::openUrl(m_links.mailUrl);
}

void AboutDialog::reject()
{
    // done ends exec() with 2, not QDialog::Rejected (0), so every way of closing returns
    // CancelResult.
    done(CancelResult);
}

void AboutDialog::centreOnScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // The box goes on the screen of the active window, or on the primary screen when there is
    // none. Example: available geometry 1920 by 1040 at the origin has centre (959, 519); minus
    // the box centre (219, 158), the box moves to (740, 361).
    if (const QWidget* active = QApplication::activeWindow())
        screen = active->screen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}
