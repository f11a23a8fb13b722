#pragma once

#include "SystemQueries.h"

#include <QDialog>

class LinkLabel;
class QFrame;
class QLabel;
class QPushButton;

// The about box: title, version, the maker's links and two lines about the running system.
// Created hidden once and shown modally through showModal().
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    // What showModal() returns however the box is closed: OK, Esc or the window's close button.
    static constexpr int CancelResult = 2;

    explicit AboutDialog(SystemQueries queries = SystemQueries::runningSystem(), QWidget* parent = nullptr);

    // Fills the system lines, then shows the box modally, centred on the screen, until it is closed.
    // A failed system query propagates from here before the box appears, so that the caller's error
    // reporter gets it; an exception cannot travel through the event loop that exec() runs.
    int showModal();

    // Fills the operating-system and memory lines; throws std::system_error when the memory query fails.
    void FormShow();

    void Label7Click();
    void Label9Click();

    void reject() override;

private:
    void createComponents();
    void createTitle();
    void createLinks();
    void createSystemLines();
    void createImagePanel();
    void createFooter();
    void connectHandlers();
    void centreOnScreen();

    SystemQueries m_queries;

    QFrame* MainPanel = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label3 = nullptr;
    LinkLabel* Label7 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Label8 = nullptr;
    LinkLabel* Label9 = nullptr;
    QFrame* Bevel3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblWindowsVersion = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblMemory = nullptr;
    QFrame* Bevel2 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QFrame* pnlImage = nullptr;
    QLabel* imgStarfield = nullptr;
    LinkLabel* lblJvHotLink2 = nullptr;
    QPushButton* btnOK = nullptr;
};
