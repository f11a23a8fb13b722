#pragma once

#include "MakerLinks.h"
#include "SystemQueries.h"

#include <QCoreApplication>
#include <QDialog>

class LinkLabel;
class QFrame;
class QLabel;
class QPushButton;

// The about box: title, version, the maker's links, two lines about the running system and two about
// the classification being read.
// Created hidden once and shown modally through showModal(). The links default to the build's
// configuration with the help page beside the executable.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    // What showModal() returns however the box is closed: OK, Esc or the window's close button.
    static constexpr int CancelResult = 2;

    explicit AboutDialog(SystemQueries queries = SystemQueries::runningSystem(),
                         MakerLinks links = configuredMakerLinks(QCoreApplication::applicationDirPath()),
                         QWidget* parent = nullptr);

    // Fills the system lines, then shows the box modally, centred on the screen, until it is closed.
    // A failed system query propagates from here before the box appears, so that the caller's error
    // reporter gets it; an exception cannot travel through the event loop that exec() runs.
    int showModal();

    // Fills the system and memory lines; throws std::system_error when the memory query fails.
    void fillSystemLines();

    // The classification's lines: its edition and the database it was read from (neither before it
    // is loaded: "Классификатор не загружен"). fallback: why the database the settings name was not
    // used, when the program's own file answers instead; the database line then says so.
    void setClassifier(const QString& edition, const QString& database, const QString& fallback = QString());

    void reject() override;

private:
    void createComponents();
    void createTitle();
    void createLinks();
    void createSystemLines();
    void createImagePanel();
    void createFooter();
    void setObjectNames();
    void connectHandlers();
    void centreOnScreen();
    void openSite();
    void writeMail();

    SystemQueries m_queries;
    MakerLinks m_links;

    QFrame* m_mainPanel = nullptr;
    QLabel* m_titleShadow = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_siteCaption = nullptr;
    LinkLabel* m_siteLink = nullptr;
    QFrame* m_siteRule = nullptr;
    QLabel* m_mailCaption = nullptr;
    LinkLabel* m_mailLink = nullptr;
    QFrame* m_mailRule = nullptr;
    QLabel* m_systemCaption = nullptr;
    QLabel* m_systemLine = nullptr;
    QLabel* m_memoryCaption = nullptr;
    QLabel* m_memoryLine = nullptr;
    QLabel* m_editionLine = nullptr;
    QLabel* m_databaseLine = nullptr;
    QFrame* m_footerRule = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_disclaimer = nullptr;
    QFrame* m_picturePanel = nullptr;
    QLabel* m_picture = nullptr;
    LinkLabel* m_pictureLink = nullptr; // the site's link, drawn over the picture
    QPushButton* m_okButton = nullptr;
};
