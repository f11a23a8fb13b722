#include "MainWindow.h"
#include "Schema.h"

#include "ClassifierConnection.h"
#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "ErrorReporter.h"
#include "WindowSettings.h"
#include "WindowPlacementScreen.h"
#include "SettingsStore.h"
#include "SearchResultsModel.h"
#include "TextHelpers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QSettings>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString treeQuery = QString::fromLatin1(Schema::treeQuery);
}

MainWindow::MainWindow(QStringList arguments, QString executableDir, QWidget* parent)
    : QMainWindow(parent), m_arguments(std::move(arguments)), m_executableDir(std::move(executableDir))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Земрион Международный классификатор болезней v 1.4"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setGeometry(centredGeometry(QSize(762, 509)));
    createComponents();
    createMenus();
    createHoverHint();
    connectHandlers();
    m_filtering = true;
    ErrorReporter::guarded([this] { FormCreate(); });
}

MainWindow::~MainWindow()
{
    // Children are destroyed after this body, while focus changes still reach us otherwise.
    disconnect(qApp, nullptr, this, nullptr);
    m_filtering = false;
    FormDestroy();
}

void MainWindow::createComponents()
{
    IBDatabase1 = std::make_unique<Database>(ConnectionSettings::classifierParams());

    SpTBXSplitter1 = new QSplitter(Qt::Horizontal, this);
    SpTBXSplitter1->setObjectName(QStringLiteral("SpTBXSplitter1"));
    SpTBXSplitter1->setHandleWidth(5);
    SpTBXSplitter1->setChildrenCollapsible(false);
    setCentralWidget(SpTBXSplitter1);

    DataSource1 = new ClassifierTreeModel(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    JvDBTreeView1 = new ClassifierTreeView(SpTBXSplitter1);
    JvDBTreeView1->setObjectName(QStringLiteral("JvDBTreeView1"));
    JvDBTreeView1->setClassifierModel(DataSource1);
    JvDBTreeView1->viewport()->installEventFilter(this);
    JvDBTreeView1->installEventFilter(this);

    createRightPanel();
    SpTBXSplitter1->addWidget(JvDBTreeView1);
    SpTBXSplitter1->addWidget(SpTBXPanel1);
    SpTBXSplitter1->setStretchFactor(0, 1);
    SpTBXSplitter1->setStretchFactor(1, 0);
    SpTBXSplitter1->setSizes({480, 277});

    setTabOrder(JvDBTreeView1, DBGrid1);
    setTabOrder(DBGrid1, SpTBXEdit1);
    JvDBTreeView1->setFocus();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    Timer1->start();

    m_dialogFont = font();
    JvFormStorage1 = new WindowSettings(this, SettingsStore::openUserSettings(), this);
    JvFormStorage1->setObjectName(QStringLiteral("JvFormStorage1"));
}

void MainWindow::createRightPanel()
{
    SpTBXPanel1 = new QWidget(SpTBXSplitter1);
    SpTBXPanel1->setObjectName(QStringLiteral("SpTBXPanel1"));
    auto* layout = new QVBoxLayout(SpTBXPanel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    DBGrid1 = new QTableView(SpTBXPanel1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setShowGrid(true);
    DBGrid1->setWordWrap(false);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(249);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    DataSource3 = new SearchResultsModel(this);
    DataSource3->setObjectName(QStringLiteral("DataSource3"));
    DBGrid1->setModel(DataSource3);
    DBGrid1->viewport()->installEventFilter(this);
    DBGrid1->horizontalHeader()->viewport()->installEventFilter(this);
    layout->addWidget(DBGrid1, 1);

    SpTBXPanel2 = new QWidget(SpTBXPanel1);
    SpTBXPanel2->setObjectName(QStringLiteral("SpTBXPanel2"));
    SpTBXPanel2->setFixedHeight(41);
    SpTBXPanel2->setMinimumWidth(273);
    layout->addWidget(SpTBXPanel2);

    SpTBXEdit1 = new QLineEdit(SpTBXPanel2);
    SpTBXEdit1->setObjectName(QStringLiteral("SpTBXEdit1"));
    SpTBXEdit1->setGeometry(11, 11, 230, 21);
    SpTBXEdit1->setToolTip(QStringLiteral("Введите строку поиска. Маска поиска: *строка*"));
    SpTBXEdit1->installEventFilter(this);

    SpTBXSpeedButton1 = new QToolButton(SpTBXPanel2);
    SpTBXSpeedButton1->setObjectName(QStringLiteral("SpTBXSpeedButton1"));
    SpTBXSpeedButton1->setGeometry(245, 11, 22, 22);
    SpTBXSpeedButton1->setAutoRaise(true);
    SpTBXSpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpTBXSpeedButton1->setIcon(QIcon(QStringLiteral(":/browser/binoculars.png")));
    SpTBXSpeedButton1->setIconSize(QSize(16, 16));
    SpTBXSpeedButton1->setToolTip(QStringLiteral("Искать"));
}

void MainWindow::createMenus()
{
    SpTBXToolbar1 = menuBar();
    SpTBXToolbar1->setObjectName(QStringLiteral("SpTBXToolbar1"));

    SpTBXSubmenuItem1 = SpTBXToolbar1->addMenu(QStringLiteral("Файл"));
    SpTBXSubmenuItem1->setObjectName(QStringLiteral("SpTBXSubmenuItem1"));
    SpTBXItem3 = SpTBXSubmenuItem1->addAction(QStringLiteral("Изменить шрифт"));
    SpTBXItem3->setObjectName(QStringLiteral("SpTBXItem3"));
    SpTBXItem4 = SpTBXSubmenuItem1->addAction(QStringLiteral("Закрыть программу"));
    SpTBXItem4->setObjectName(QStringLiteral("SpTBXItem4"));

    EditCopy1 = new QAction(QStringLiteral("Копировать в буфер"), this);
    EditCopy1->setObjectName(QStringLiteral("EditCopy1"));
    EditCopy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    EditCopy1->setShortcutContext(Qt::WindowShortcut);
    addAction(EditCopy1);

    SpTBXSubmenuItem2 = SpTBXToolbar1->addMenu(QStringLiteral("Правка"));
    SpTBXSubmenuItem2->setObjectName(QStringLiteral("SpTBXSubmenuItem2"));
    SpTBXSubmenuItem2->addAction(EditCopy1);

    SpTBXSubmenuItem3 = SpTBXToolbar1->addMenu(QStringLiteral("Помощь"));
    SpTBXSubmenuItem3->setObjectName(QStringLiteral("SpTBXSubmenuItem3"));
    SpTBXItem6 = SpTBXSubmenuItem3->addAction(QStringLiteral("Другие программные продукты"));
    SpTBXItem6->setObjectName(QStringLiteral("SpTBXItem6"));
    SpTBXItem7 = SpTBXSubmenuItem3->addAction(QStringLiteral("Показать сведения о программе"));
    SpTBXItem7->setObjectName(QStringLiteral("SpTBXItem7"));

    SpTBXPopupMenu1 = new QMenu(this);
    SpTBXPopupMenu1->setObjectName(QStringLiteral("SpTBXPopupMenu1"));
    SpTBXPopupMenu1->addAction(EditCopy1);
}

void MainWindow::connectHandlers()
{
    connect(EditCopy1, &QAction::triggered, this, &MainWindow::EditCopy1Execute);
    connect(SpTBXItem4, &QAction::triggered, this, &MainWindow::SpTBXItem4Click);
    connect(SpTBXItem6, &QAction::triggered, this, &MainWindow::SpTBXItem6Click);
    connect(SpTBXItem7, &QAction::triggered, this, &MainWindow::SpTBXItem7Click);
    connect(Timer1, &QTimer::timeout, this, &MainWindow::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &MainWindow::Timer2Timer);
    connect(SpTBXItem3, &QAction::triggered, this, &MainWindow::SpTBXItem3Click);
    connect(SpTBXSubmenuItem2, &QMenu::aboutToShow, this, &MainWindow::updateCopyAvailability);
    connect(SpTBXPopupMenu1, &QMenu::aboutToShow, this, &MainWindow::updateCopyAvailability);
    connect(SpTBXEdit1, &QLineEdit::selectionChanged, this, &MainWindow::updateCopyAvailability);
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::updateCopyAvailability);
    connect(SpTBXSpeedButton1, &QToolButton::clicked, this,
            [this] { ErrorReporter::guarded([this] { SpTBXSpeedButton1Click(); }); });
}

void MainWindow::FormCreate()
{
    ClassifierConnection::connect(*IBDatabase1, m_arguments, m_executableDir);
    ResultSet rows = IBDatabase1->query(treeQuery);
    try {
        DataSource1->setResultSet(std::move(rows));
    } catch (const BindingError& e) {
        QMessageBox::warning(this, applicationTitle(), QString::fromUtf8(e.what()));
    }
    QFont treeFont = JvDBTreeView1->font();
    JvFormStorage1->restorePlacement(treeFont);
    JvDBTreeView1->setFont(treeFont);
    // The dialog and the grid take the tree's font (the dialog's own copy may carry a style name).
    applyTreeFont(JvDBTreeView1->font());
    m_keyPreview = true;
}

void MainWindow::FormDestroy()
{
    JvFormStorage1->savePlacement(JvDBTreeView1->font());
    // The result set closes with the window: the tree empties before the connection goes.
    DataSource1->clear();
    try {
        IBDatabase1->close();
    } catch (const std::exception&) {
        // Nothing was written; a failed commit at exit loses nothing.
    }
}

bool MainWindow::searchBoxFocused() const
{
    // The window's focus widget, not hasFocus(): keys reach it also while the window system has
    // not made the window active (no window manager, for one).
    return focusWidget() == SpTBXEdit1;
}

void MainWindow::updateCopyAvailability()
{
    EditCopy1->setEnabled(!searchBoxFocused() || SpTBXEdit1->hasSelectedText());
}

void MainWindow::EditCopy1Execute()
{
    updateCopyAvailability();
    if (!EditCopy1->isEnabled())
        return;
    const QModelIndex selected = JvDBTreeView1->selectedNode();
    if (!selected.isValid())
        return;
    QGuiApplication::clipboard()->setText(DataSource1->text(selected));
}

void MainWindow::SpTBXItem4Click()
{
    close();
}

void MainWindow::SpTBXItem6Click()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(pathBeside(m_executableDir, QStringLiteral("html/index.html"))));
}

void MainWindow::SpTBXItem7Click()
{
    if (m_showAbout)
        ErrorReporter::guarded(m_showAbout);
}

void MainWindow::Timer1Timer()
{
    Timer1->stop();
    if (m_splash)
        m_splash->close();
}

void MainWindow::JvDBTreeView1MouseDown(Qt::MouseButton button, const QPoint& pos)
{
    if (button != Qt::RightButton)
        return;
    const QModelIndex under = JvDBTreeView1->indexAt(pos);
    if (under.isValid())
        JvDBTreeView1->selectNode(under);
    else
        JvDBTreeView1->clearNodeSelection();
    SpTBXPopupMenu1->popup(JvDBTreeView1->viewport()->mapToGlobal(pos));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_filtering)
        return QMainWindow::eventFilter(watched, event);
    const bool inGrid = watched == DBGrid1->viewport() || watched == DBGrid1->horizontalHeader()->viewport();
    if (inGrid && event->type() == QEvent::MouseButtonDblClick) {
        // The grid reacts to a double click anywhere: rows, title, empty space below.
        ErrorReporter::guarded([this] { DBGrid1DblClick(); });
        return watched != DBGrid1->viewport();
    }
    if (inGrid && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        return showGridHint(static_cast<QWidget*>(watched), help->pos(), help->globalPos());
    }
    if (watched == SpTBXEdit1 && event->type() == QEvent::KeyPress && m_keyPreview) {
        auto* key = static_cast<QKeyEvent*>(event);
        FormKeyDown(key->key(), key->modifiers());
        return false; // the key goes on to the search box unchanged
    }
    if (watched == JvDBTreeView1->viewport() && event->type() == QEvent::MouseMove)
        JvDBTreeView1MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (event->type() == QEvent::Enter &&
        (watched == SpTBXEdit1 || watched == SpTBXSpeedButton1 || watched == DBGrid1 || watched == SpTBXToolbar1))
        DBGrid1MouseEnter();
    if (watched == SpTBXPanel2 && event->type() == QEvent::MouseMove)
        SpTBXPanel2MouseMove();
    if (watched == JvDBTreeView1->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            JvDBTreeView1MouseDown(mouse->button(), mouse->position().toPoint());
            return true;
        }
    }
    if ((watched == JvDBTreeView1 || watched == JvDBTreeView1->viewport()) && event->type() == QEvent::ContextMenu) {
        // The mouse's menu opened at the press; the keyboard's opens here, selection unchanged.
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        if (menuEvent->reason() == QContextMenuEvent::Keyboard)
            SpTBXPopupMenu1->popup(menuEvent->globalPos());
        return true;
    }
    if (watched == SpTBXEdit1 && event->type() == QEvent::ShortcutOverride) {
        // The search box would take Ctrl+C for its own text; while the copy command is
        // available, the command (the tree entry's text) wins.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            updateCopyAvailability();
            if (EditCopy1->isEnabled())
                return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
