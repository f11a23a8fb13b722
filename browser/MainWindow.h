#pragma once

#include <QDate>
#include <QMainWindow>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

class QAction;
class QLabel;
class QFontDialog;
class QLineEdit;
class QMenu;
class QMenuBar;
class QSplitter;
class QTimer;
class QToolButton;
struct SearchOutcome;
class BalloonHint;
class ClassifierTreeModel;
class ClassifierTreeView;
class SearchResultsModel;
class SearchResultsView;
class ElidedLabel;
class ClassifierSession;
class SearchSuggestions;
class WindowSettings;
class WorkSettings;

// The main window: menu bar, classification tree, search results and search box. Its parts carry
// the object names in MainWindowObjectNames.h; everything else is reached through them.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // arguments: the command line without the program's name; executableDir: where DB/ and
    // html/ are looked for. Starts connecting and loading the classification on a thread of its
    // own; the tree fills when the rows arrive. A failure is reported (once the splash is gone)
    // and leaves the window open with an empty tree.
    MainWindow(QStringList arguments, QString executableDir, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The loaded classification's edition ("МКБ-10, редакция …") and the database it was read
    // from; both empty until it is loaded.
    QString classifierEdition() const;
    QString classifierDatabase() const;
    // When the settings' database was away and the program's own file answers instead: the
    // sentence the about box shows (empty otherwise).
    QString classifierFallback() const;

    // Closed three seconds after the window was built.
    void setSplash(QWidget* splash) { m_splash = splash; }
    // Shows the about box; run by the Help menu's command.
    void setAboutBox(std::function<void()> showModal) { m_aboutBox = std::move(showModal); }

signals:
    // The load has ended, successfully or not (a failure is reported separately).
    void classificationLoaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createWidgets();
    void createResultsPanel();
    void createMenus();
    void createBalloon();
    void setObjectNames();
    void connectCommands();

    // Restores the saved placement and font, then starts loading the classification.
    void openClassification();
    // Connects and loads: at the start, once the window is painted; for a search after the
    // connection was lost, at once.
    enum LoadStart { AfterPaint, Now };
    void startLoading(LoadStart when);
    // The rows (or the failure) have arrived from the loading thread.
    void classificationArrived();
    void reportLoadFailure();
    void saveSettings();
    void closeClassification();

    // What the copy commands take: the entry the user is looking at, or the search box's
    // selected text. Ctrl+C follows the focus: the results list copies its highlighted entry, the
    // search box its selected text, the tree its selected entry.
    struct CopySource
    {
        enum Kind { Nothing, SearchText, Entry } kind = Nothing;
        qint64 id = 0;
        QString text; // the entry's text without blanks at its ends
        bool hasSubdivisions = false;
        QString earlierQuery; // the results list's query, when the entry is from a list for another text
    };
    CopySource copySource() const;
    void updateCopyAvailability();
    bool searchBoxFocused() const;
    bool resultsFocused() const;
    // Ctrl+C and "Копировать в буфер": the entry's text, or its code alone when the user asked so.
    void copySelected();
    // "Копировать код".
    void copySelectedCode();
    void copyFrom(const CopySource& source, bool codeOnly);
    void putOnClipboard(qint64 id, const QString& text);
    // The status line tells what went to the clipboard, or why nothing did.
    void confirmCopy(const CopySource& source, const QString& copied);
    void rebuildRecentMenu();
    // The entry's code and name as the classification has them; copied when it has no such entry.
    QString entryName(qint64 id, const QString& copied) const;
    void openProductsPage();
    void showAbout();
    // "Показать парный код" (Ctrl+J): the partner of the entry the copy commands would take, its
    // first code, revealed in the tree, which takes the focus.
    void revealPartner();
    // partner: its place among the codes the entry's name points to.
    void revealPartnerOf(qint64 id, int partner);
    // "Изменения классификации".
    void showChanges();
    void closeSplash();
    void chooseTreeFont();
    void applyTreeFont(const QFont& font);

    // Starts the search for the box's text; its answer comes to searchAnswered().
    void search();
    void searchAnswered();
    // While a search waits for the server: the status line says so, the pointer is busy, the
    // search button greyed and Enter ignored; the window goes on answering.
    void showSearching(bool searching);
    void searchOnEnter(int key);
    void openResultInTree();
    // A suggestion taken: the list holds what was suggested for text, the entry current in it
    // and revealed in the tree, which takes the focus.
    void openSuggestion(qint64 id, const QString& text);
    // The results list with what it answers, and the status line under it.
    void showResults(const QString& query, const QString& description);
    // An answer's description, with the reason its first line may not be the code meant.
    static QString describedWithDoubt(const SearchOutcome& outcome);
    // The status line under the grid; empty: back to what the list says.
    void showStatus(const QString& message);
    // A list for other text than the box's is shown dimmed, and the status line says whose it is.
    void updateListState();
    QString m_listDescription; // what the status line says of the list
    QString m_transientStatus; // a copy confirmed, or why there are no suggestions: shown instead
    // The search box's part of the keyboard path: Ctrl+F and F3 to the box, Down to the results
    // (the list's own Enter goes on to the tree), Esc to clear the box. True when the key was taken.
    bool handleSearchBoxKey(int key);
    void focusSearchBox();
    void rememberSearch(const QString& text);
    // The results column follows the panel's width: 249 px at the design width.
    void fitResultsColumn();
    void restoreWork();
    void saveWork();
    void revealLastEntry();

    void scheduleBalloon(const QPoint& pos);
    void showBalloon();
    void cancelBalloon();

    QMenuBar* m_menuBar = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_fontAction = nullptr;
    QAction* m_quitAction = nullptr;
    QAction* m_productsAction = nullptr;
    QAction* m_aboutAction = nullptr;
    QAction* m_changesAction = nullptr;
    QAction* m_partnerAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_copyCodeAction = nullptr;
    QAction* m_copyCodeOnlyAction = nullptr;
    QAction* m_findAction = nullptr;
    QAction* m_revealAction = nullptr;
    QMenu* m_recentMenu = nullptr;
    QAction* m_suggestAction = nullptr;
    SearchSuggestions* m_suggestions = nullptr;
    QSplitter* m_splitter = nullptr;
    ClassifierTreeView* m_tree = nullptr;
    QWidget* m_resultsPanel = nullptr;
    SearchResultsView* m_resultsView = nullptr;
    QWidget* m_searchPanel = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QToolButton* m_searchButton = nullptr;
    QTimer* m_splashTimer = nullptr;
    QTimer* m_balloonDelay = nullptr;
    // Shows the status line saying that a search is waited for, once the wait is felt.
    QTimer* m_searchWaitShown = nullptr;
    QFontDialog* m_fontDialog = nullptr; // created when the font command first runs
    WindowSettings* m_windowSettings = nullptr;
    std::unique_ptr<WorkSettings> m_workSettings;
    BalloonHint* m_balloon = nullptr;

    ClassifierTreeModel* m_treeModel = nullptr;
    SearchResultsModel* m_resultsModel = nullptr;
    std::exception_ptr m_loadFailure;      // kept until the splash is gone
    QDate m_editionDate;                   // the loaded edition's date; null when unknown
    QString m_fallbackNote;                // said in the status line while the window runs from the fallback
    ElidedLabel* m_searchStatus = nullptr; // under the grid: how many entries were found and how

    // The database, the search over it and how far its loading has got.
    ClassifierSession* m_session = nullptr;

    QStringList m_arguments;
    QString m_executableDir;
    QPointer<QWidget> m_splash;
    std::function<void()> m_aboutBox;
    QFont m_dialogFont;
    // The tree entry a balloon was last requested for, and where the next balloon points.
    QPersistentModelIndex m_hoveredIndex;
    QPoint m_balloonPos;
    bool m_searchPending = false; // asked for while loading: runs when the rows arrive
    QString m_searchedText;       // the box's text the running search is for
    bool m_resultsWanted = false; // Down in the box: the first result takes the focus once answered
    bool m_filtering = false;     // the event filter only looks at events while every part exists
};
