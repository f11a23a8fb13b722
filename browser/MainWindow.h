#pragma once

#include <QMainWindow>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QMenuBar;
class QSplitter;
class QTableView;
class QTimer;
class QToolButton;
class BalloonHint;
class WindowSettings;
class QFontDialog;
class ClassifierTreeModel;
class SearchResultsModel;
class ClassifierTreeView;
class Database;

// The main window: menu bar, classification tree, search results and search box.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // arguments: the command line without the program's name; executableDir: where DB/ and
    // html/ are looked for.
    MainWindow(QStringList arguments, QString executableDir, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Closed by Timer1's first tick.
    void setSplash(QWidget* splash) { m_splash = splash; }
    void setAboutBox(std::function<void()> showModal) { m_showAbout = std::move(showModal); }

    // Components, under their designer names.
    QMenuBar* SpTBXToolbar1 = nullptr;
    QMenu* SpTBXSubmenuItem1 = nullptr;
    QMenu* SpTBXSubmenuItem2 = nullptr;
    QMenu* SpTBXSubmenuItem3 = nullptr;
    QAction* SpTBXItem3 = nullptr;
    QAction* SpTBXItem4 = nullptr;
    QAction* SpTBXItem6 = nullptr;
    QAction* SpTBXItem7 = nullptr;
    QAction* EditCopy1 = nullptr;
    QMenu* SpTBXPopupMenu1 = nullptr;
    QSplitter* SpTBXSplitter1 = nullptr;
    ClassifierTreeView* JvDBTreeView1 = nullptr;
    QWidget* SpTBXPanel1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QWidget* SpTBXPanel2 = nullptr;
    QLineEdit* SpTBXEdit1 = nullptr;
    QToolButton* SpTBXSpeedButton1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QFontDialog* FontDialog1 = nullptr; // created when the font command first runs
    QFont fontDialogFont() const { return m_dialogFont; }
    WindowSettings* JvFormStorage1 = nullptr;
    BalloonHint* BalloonHint1 = nullptr;

    ClassifierTreeModel* DataSource1 = nullptr;
    SearchResultsModel* DataSource3 = nullptr;
    std::unique_ptr<Database> IBDatabase1;

    void EditCopy1Execute();
    void SpTBXItem4Click();
    void SpTBXItem6Click();
    void SpTBXItem7Click();
    void Timer1Timer();
    void JvDBTreeView1MouseDown(Qt::MouseButton button, const QPoint& pos);
    void SpTBXSpeedButton1Click();
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void DBGrid1DblClick();
    void DBGrid1CellHint(QString& hintStr);
    void SpTBXItem3Click();
    void JvDBTreeView1MouseMove(const QPoint& pos);
    void Timer2Timer();
    void DBGrid1MouseEnter();
    void SpTBXPanel2MouseMove();

    // The tree entry a balloon was last requested for, and where the next balloon points.
    QPersistentModelIndex FLastNode;
    QPoint FHintPos;

    // Whether the copy command may run now: with the search box focused, only when some of its
    // text is selected; otherwise always.
    void updateCopyAvailability();
    bool searchBoxFocused() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createComponents();
    void createRightPanel();
    void createMenus();
    void connectHandlers();
    void createHoverHint();
    void FormCreate();
    void applyTreeFont(const QFont& font);
    void FormDestroy();

    QStringList m_arguments;
    QString m_executableDir;
    bool showGridHint(QWidget* area, const QPoint& pos, const QPoint& globalPos);

    QPointer<QWidget> m_splash;
    QFont m_dialogFont; // the font dialog's font: the tree's, once the window is set up
    bool m_keyPreview = false;
    bool m_filtering = false; // the event filter only looks at events while every component exists
    std::function<void()> m_showAbout;
};
