/*
 * Builds the main window: a splitter with the classification tree on the left, and on the right a
 * panel with the results grid, a one-line status and the search box with its button. The menu bar,
 * shortcuts and both context menus share the same actions. The constructor builds widgets, then
 * menus, then the balloon and suggestions, names the objects, wires the signals and starts opening
 * the classification. ClassifierSession does the loading and, through its loaded signal, hands the
 * tree index and search engine back to classificationArrived. Settings are read before loading and
 * written again on destruction, just before the session is deleted.
 */
#include "MainWindow.h"
#include "MainWindowObjectNames.h"

#include "BalloonHint.h"
#include "ClassifierLoader.h"
#include "ClassifierSession.h"
#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "Edition.h"
#include "ElidedLabel.h"
#include "ErrorReporter.h"
#include "PlacementAutosave.h"
#include "SearchResultsModel.h"
#include "SearchResultsView.h"
#include "SearchSuggestions.h"
#include "SettingsStore.h"
#include "StartAfterPaint.h"
#include "SuggestionPopup.h"
#include "TextHelpers.h"
#include "WindowPlacementScreen.h"
#include "WindowSettings.h"
#include "WorkSettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

MainWindow::MainWindow(QStringList arguments, QString executableDir, QWidget* parent)
    : QMainWindow(parent), m_arguments(std::move(arguments)), m_executableDir(std::move(executableDir))
{
    setWindowTitle(QStringLiteral("Земрион Международный классификатор болезней v 1.4"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setGeometry(centredGeometry(QSize(762, 509)));
    createWidgets();
    createMenus();
    createBalloon();
    // After the balloon's filters: the suggestions see the box's keys before the window does.
    m_suggestions = new SearchSuggestions(m_searchEdit, m_searchPanel, this);
    // Naming comes after every object exists: the balloon, its delay timer and the suggestion
    // popup are only made in the steps above.
    setObjectNames();
    connectCommands();
    // The event filter reads members that must all exist by now, so it starts working only here;
    // the destructor switches it off again.
    m_filtering = true;
    // Opening runs inside ErrorReporter::guarded, like the other commands below that can fail.
    ErrorReporter::guarded([this] { openClassification(); });
}

QString MainWindow::classifierEdition() const
{
    return m_session->edition();
}

QString MainWindow::classifierDatabase() const
{
    return m_session->databaseName();
}

QString MainWindow::classifierFallback() const
{
    return m_session->fallback();
}

MainWindow::~MainWindow()
{
    // Children are destroyed after this body, while focus changes still reach us otherwise.
    disconnect(qApp, nullptr, this, nullptr);
    // The filter stops before saving and closing, while child widgets can still send it events.
    m_filtering = false;
    // Settings are saved before closeClassification deletes the session.
    saveSettings();
    closeClassification();
}

void MainWindow::createWidgets()
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setHandleWidth(5);
    m_splitter->setChildrenCollapsible(false);
    setCentralWidget(m_splitter);

    m_treeModel = new ClassifierTreeModel(this);
    // Withdrawn entries take the palette's disabled text colour, in the tree and in the grid
    // alike.
    m_treeModel->setWithdrawnForeground(palette().color(QPalette::Disabled, QPalette::Text));
    m_tree = new ClassifierTreeView(m_splitter);
    m_tree->setClassifierModel(m_treeModel);
    // The tree viewport's mouse moves reach eventFilter, which times the balloon hint from them.
    m_tree->viewport()->installEventFilter(this);

    // The panel, and the search box in it, must exist before the tab order below is set.
    createResultsPanel();
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(m_resultsPanel);
    // Only the tree grows or shrinks with the window; the results panel keeps its width.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setSizes({480, 277});

    setTabOrder(m_tree, m_resultsView);
    setTabOrder(m_resultsView, m_searchEdit);
    m_tree->setFocus();

    // The splash timer runs for three seconds from construction. Its timeout closes the splash and
    // reports any load failure held back meanwhile.
    m_splashTimer = new QTimer(this);
    m_splashTimer->setInterval(3000);
    m_splashTimer->start();

    statusBar()->setSizeGripEnabled(false);
    // The status bar stays hidden until startLoading shows its message.
    statusBar()->hide();
    m_session = new ClassifierSession(m_arguments, m_executableDir, this);

    m_dialogFont = font();
    // Window placement and work settings each open their own user settings store and are flushed
    // separately.
    m_windowSettings = new WindowSettings(this, SettingsStore::openUserSettings(), this);
    m_workSettings = std::make_unique<WorkSettings>(SettingsStore::openUserSettings());
    new PlacementAutosave(this, m_tree, [this] { saveSettings(); });
}

void MainWindow::createResultsPanel()
{
    m_resultsPanel = new QWidget(m_splitter);
    auto* layout = new QVBoxLayout(m_resultsPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_resultsModel = new SearchResultsModel(this);
    m_resultsModel->setWithdrawnForeground(palette().color(QPalette::Disabled, QPalette::Text));
    m_resultsView = new SearchResultsView(m_resultsModel, m_resultsPanel);
    layout->addWidget(m_resultsView, 1);

    m_searchStatus = new ElidedLabel(m_resultsPanel);
    m_searchStatus->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_searchStatus);
    // Resizes of the panel reach eventFilter, which refits the results column.
    m_resultsPanel->installEventFilter(this);

    m_searchPanel = new QWidget(m_resultsPanel);
    // The search strip has a fixed height; the box and button sit in it at fixed positions, not in
    // a layout.
    m_searchPanel->setFixedHeight(41);
    m_searchPanel->setMinimumWidth(273);
    layout->addWidget(m_searchPanel);

    m_searchEdit = new QLineEdit(m_searchPanel);
    m_searchEdit->setGeometry(11, 11, 230, 21);
    m_searchEdit->setToolTip(QStringLiteral("Введите строку поиска. Маска поиска: *строка*"));
    // The box's key presses pass through eventFilter before the box sees them.
    m_searchEdit->installEventFilter(this);

    m_searchButton = new QToolButton(m_searchPanel);
    m_searchButton->setGeometry(245, 11, 22, 22);
    m_searchButton->setAutoRaise(true);
    // The button never takes the focus, so a click leaves the copy target where it was.
    m_searchButton->setFocusPolicy(Qt::NoFocus);
    m_searchButton->setIcon(QIcon(QPixmap(QStringLiteral(":/browser/binoculars.png"), "PNG")));
    m_searchButton->setIconSize(QSize(16, 16));
    m_searchButton->setToolTip(QStringLiteral("Искать"));
}

void MainWindow::createMenus()
{
    m_menuBar = menuBar();

    m_fileMenu = m_menuBar->addMenu(QStringLiteral("Файл"));
    m_fontAction = m_fileMenu->addAction(QStringLiteral("Изменить шрифт"));
    m_quitAction = m_fileMenu->addAction(QStringLiteral("Закрыть программу"));

    m_copyAction = new QAction(QStringLiteral("Копировать в буфер"), this);
    m_copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // A window shortcut: Ctrl+C works whichever child has the focus. In the search box with
    // nothing selected, eventFilter intercepts it first.
    m_copyAction->setShortcutContext(Qt::WindowShortcut);
    // Added to the window itself, so the shortcut is live in the window apart from any menu that
    // holds the action.
    addAction(m_copyAction);
    m_copyCodeAction = new QAction(QStringLiteral("Копировать код"), this);
    m_copyCodeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    addAction(m_copyCodeAction);
    m_findAction = new QAction(QStringLiteral("Найти"), this);
    m_findAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_F3)});
    addAction(m_findAction);
    m_copyCodeOnlyAction = new QAction(QStringLiteral("Ctrl+C копирует только код"), this);
    m_copyCodeOnlyAction->setCheckable(true);
    m_suggestAction = new QAction(QStringLiteral("Подсказки при вводе"), this);
    m_suggestAction->setCheckable(true);
    // Checked by default.
    m_suggestAction->setChecked(true);
    m_revealAction = new QAction(QStringLiteral("Показать в дереве"), this);
    m_partnerAction = new QAction(QStringLiteral("Показать парный код"), this);
    m_partnerAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    addAction(m_partnerAction);

    m_editMenu = m_menuBar->addMenu(QStringLiteral("Правка"));
    m_editMenu->addAction(m_copyAction);
    m_editMenu->addAction(m_copyCodeAction);
    m_recentMenu = m_editMenu->addMenu(QStringLiteral("Недавние"));
    m_editMenu->addAction(m_partnerAction);
    m_editMenu->addSeparator();
    m_editMenu->addAction(m_findAction);
    m_editMenu->addSeparator();
    m_editMenu->addAction(m_copyCodeOnlyAction);
    m_editMenu->addAction(m_suggestAction);

    m_helpMenu = m_menuBar->addMenu(QStringLiteral("Помощь"));
    m_productsAction = m_helpMenu->addAction(QStringLiteral("Другие программные продукты"));
    m_aboutAction = m_helpMenu->addAction(QStringLiteral("Показать сведения о программе"));
    m_changesAction = m_helpMenu->addAction(QStringLiteral("Изменения классификации"));

    // The same action objects serve the menu bar, the shortcuts and both context menus. Enabling
    // one in updateCopyAvailability therefore reaches every place it appears.
    m_tree->menu()->addActions({m_copyAction, m_copyCodeAction, m_partnerAction});

    // Only the results menu has "show in tree"; the tree needs no such command.
    m_resultsView->menu()->addActions({m_copyAction, m_copyCodeAction, m_revealAction, m_partnerAction});
}

void MainWindow::setObjectNames()
{
    namespace Name = MainWindowObjectNames;
    setObjectName(Name::window);
    m_menuBar->setObjectName(Name::menuBar);
    m_fileMenu->setObjectName(Name::fileMenu);
    m_editMenu->setObjectName(Name::editMenu);
    m_helpMenu->setObjectName(Name::helpMenu);
    m_fontAction->setObjectName(Name::fontAction);
    m_quitAction->setObjectName(Name::quitAction);
    m_productsAction->setObjectName(Name::productsAction);
    m_aboutAction->setObjectName(Name::aboutAction);
    m_copyAction->setObjectName(Name::copyAction);
    m_copyCodeAction->setObjectName(Name::copyCodeAction);
    m_copyCodeOnlyAction->setObjectName(Name::copyCodeOnlyAction);
    m_findAction->setObjectName(Name::findAction);
    m_revealAction->setObjectName(Name::revealAction);
    m_suggestAction->setObjectName(Name::suggestAction);
    m_partnerAction->setObjectName(Name::partnerAction);
    m_changesAction->setObjectName(Name::changesAction);
    // The popup belongs to m_suggestions, which exists only after createMenus in the constructor.
    m_suggestions->popup()->setObjectName(Name::suggestionList);
    m_recentMenu->setObjectName(Name::recentMenu);
    m_resultsView->menu()->setObjectName(Name::resultsMenu);
    m_tree->menu()->setObjectName(Name::treeMenu);
    m_splitter->setObjectName(Name::splitter);
    m_tree->setObjectName(Name::tree);
    m_treeModel->setObjectName(Name::treeModel);
    m_resultsPanel->setObjectName(Name::resultsPanel);
    m_resultsView->setObjectName(Name::resultsView);
    m_resultsModel->setObjectName(Name::resultsModel);
    m_searchStatus->setObjectName(Name::searchStatus);
    m_searchPanel->setObjectName(Name::searchPanel);
    m_searchEdit->setObjectName(Name::searchEdit);
    m_searchButton->setObjectName(Name::searchButton);
    m_splashTimer->setObjectName(Name::splashTimer);
    m_balloonDelay->setObjectName(Name::balloonDelay);
    m_balloon->setObjectName(Name::balloon);
    m_windowSettings->setObjectName(Name::windowSettings);
    statusBar()->setObjectName(Name::statusLine);
}

void MainWindow::connectCommands()
{
    connect(m_copyAction, &QAction::triggered, this, &MainWindow::copySelected);
    connect(m_copyCodeAction, &QAction::triggered, this, &MainWindow::copySelectedCode);
    connect(m_findAction, &QAction::triggered, this, &MainWindow::focusSearchBox);
    // The reveal selects in the tree, then the focus goes back to the grid, which stays the copy
    // target.
    connect(m_revealAction, &QAction::triggered, this, [this] {
        ErrorReporter::guarded([this] { openResultInTree(); });
        m_resultsView->setFocus();
    });
    // Each toggle is stored and flushed at once, not left for the save at closing.
    connect(m_copyCodeOnlyAction, &QAction::toggled, this, [this](bool on) {
        m_workSettings->setCopyCodeOnly(on);
        m_workSettings->flush();
    });
    connect(m_suggestAction, &QAction::toggled, this, [this](bool on) {
        m_suggestions->setEntriesOffered(on);
        m_workSettings->setSuggestions(on);
        m_workSettings->flush();
    });
    connect(m_suggestions, &SearchSuggestions::entryChosen, this,
            [this](qint64 id, const QString& text) { ErrorReporter::guarded([&] { openSuggestion(id, text); }); });
    // A chosen search fills the box and clicks the button, so it takes the same path as a click.
    connect(m_suggestions, &SearchSuggestions::searchChosen, this, [this](const QString& text) {
        m_searchEdit->setText(text);
        m_searchButton->click();
    });
    connect(m_suggestions, &SearchSuggestions::statusChanged, this, &MainWindow::showStatus);
    // textEdited comes only from the user's typing; setText from code fires textChanged alone, so
    // it keeps the transient status.
    connect(m_searchEdit, &QLineEdit::textEdited, this, [this] { m_transientStatus.clear(); });
    connect(m_searchEdit, &QLineEdit::textChanged, this, &MainWindow::updateListState);
    connect(m_splitter, &QSplitter::splitterMoved, this, &MainWindow::fitResultsColumn);
    // The copy commands are rechecked whenever the current result, the result list, the tree
    // selection, the box's selection or the focused widget changes.
    connect(m_resultsView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MainWindow::updateCopyAvailability);
    connect(m_resultsModel, &QAbstractItemModel::modelReset, this, &MainWindow::updateCopyAvailability);
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::updateCopyAvailability);
    connect(m_quitAction, &QAction::triggered, this, &QWidget::close);
    connect(m_productsAction, &QAction::triggered, this, &MainWindow::openProductsPage);
    connect(m_aboutAction, &QAction::triggered, this, &MainWindow::showAbout);
    connect(m_changesAction, &QAction::triggered, this, [this] { ErrorReporter::guarded([this] { showChanges(); }); });
    connect(m_partnerAction, &QAction::triggered, this,
            [this] { ErrorReporter::guarded([this] { revealPartner(); }); });
    connect(m_splashTimer, &QTimer::timeout, this, &MainWindow::closeSplash);
    connect(m_balloonDelay, &QTimer::timeout, this, &MainWindow::showBalloon);
    connect(m_fontAction, &QAction::triggered, this, &MainWindow::chooseTreeFont);
    // Each menu rechecks the copy commands just before it opens.
    connect(m_editMenu, &QMenu::aboutToShow, this, &MainWindow::updateCopyAvailability);
    connect(m_tree->menu(), &QMenu::aboutToShow, this, &MainWindow::updateCopyAvailability);
    connect(m_tree, &ClassifierTreeView::partnerClicked, this,
            [this](qint64 id, int partner) { ErrorReporter::guarded([&] { revealPartnerOf(id, partner); }); });
    connect(m_resultsView->menu(), &QMenu::aboutToShow, this, [this] {
        updateCopyAvailability();
        // "Show in tree" is enabled only when the grid has a current result.
        m_revealAction->setEnabled(m_resultsView->currentIndex().isValid());
    });
    connect(m_resultsView, &SearchResultsView::openRequested, this,
            [this] { ErrorReporter::guarded([this] { openResultInTree(); }); });
    connect(m_searchEdit, &QLineEdit::selectionChanged, this, &MainWindow::updateCopyAvailability);
    // The destructor disconnects this before the children go, since their destruction moves the
    // focus.
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::updateCopyAvailability);
    connect(m_session, &ClassifierSession::loaded, this, &MainWindow::classificationArrived);
    connect(m_session, &ClassifierSession::searched, this,
            [this] { ErrorReporter::guarded([this] { searchAnswered(); }); });
    connect(m_searchButton, &QToolButton::clicked, this, [this] {
        m_resultsWanted = false;
        ErrorReporter::guarded([this] { search(); });
    });
}

void MainWindow::openClassification()
{
    // Restoring the placement may replace the font; the tree gets the restored one, then passes it
    // on.
    QFont treeFont = m_tree->font();
    m_windowSettings->restorePlacement(treeFont);
    restoreWork();
    m_tree->setFont(treeFont);
    // The dialog and the grid take the tree's font (the dialog's own copy may carry a style name).
    applyTreeFont(m_tree->font());
    startLoading(AfterPaint);
}

void MainWindow::startLoading(LoadStart when)
{
    statusBar()->showMessage(QStringLiteral("Загрузка классификатора…"));
    statusBar()->show();
    // Now starts the load at once; AfterPaint waits for StartAfterPaint to signal that the tree
    // viewport has been painted.
    if (when == Now) {
        m_session->load();
        return;
    }
    // Once the window is on the screen: the loading thread would compete with it.
    new StartAfterPaint(m_tree->viewport(), [session = QPointer<ClassifierSession>(m_session)] {
        if (session)
            session->load();
    });
}

void MainWindow::classificationArrived()
{
    // takeLoaded hands the result over; its index and engine are moved out below.
    ClassifierLoadJob::Result result = m_session->takeLoaded();
    statusBar()->clearMessage();
    statusBar()->hide();
    m_loadFailure = result.error;
    // A result without an index leaves the tree model as it was.
    if (result.index)
        m_treeModel->setIndex(std::move(result.index));
    m_suggestions->setEngine(std::move(result.engine));
    // Said once under the grid, until the first search: how the classification was opened when
    // not as usual, and what the search lacks.
    QStringList notes = result.connectionNotes;
    // What is read, said first.
    m_editionDate = result.rows && result.edition ? result.edition->date : QDate();
    // Running from the fallback is said for as long as the window does, after whatever the status
    // line shows: not a note the first keystroke takes away.
    m_fallbackNote = result.rows && result.fallback ? result.fallback->note() : QString();
    // The fallback note leaves the one-time notes, so it is not said twice; it lives on in
    // m_fallbackNote.
    if (!m_fallbackNote.isEmpty())
        notes.removeAll(m_fallbackNote);
    // With an edition and one shortfall, the line reads "edition. note… shortfall", the parts
    // joined by spaces.
    if (!m_session->edition().isEmpty())
        notes.prepend(m_session->edition() + u'.');
    if (!result.searchShortfall.isEmpty())
        notes << result.searchShortfall;
    // With no notes, updateListState sets the status instead.
    if (!notes.isEmpty())
        showStatus(notes.join(u' '));
    else
        updateListState();
    // The splash stays on top: a report shown under it would look like a hung program.
    if (m_loadFailure && !(m_splash && m_splashTimer->isActive()))
        reportLoadFailure();
    ErrorReporter::guarded([this] { revealLastEntry(); });
    // A search asked for during loading runs now, once, and only if the session opened; exchange
    // clears the flag either way.
    if (std::exchange(m_searchPending, false) && m_session->state() == ClassifierSession::State::Open)
        ErrorReporter::guarded([this] { search(); });
    emit classificationLoaded();
}

void MainWindow::reportLoadFailure()
{
    // exchange empties the stored failure. classificationArrived and closeSplash both call here,
    // but the report comes only once.
    const std::exception_ptr failure = std::exchange(m_loadFailure, nullptr);
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const BindingError& e) {
        QMessageBox::warning(this, applicationTitle(), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        ErrorReporter::report(e);
    }
}

void MainWindow::saveSettings()
{
    // The tree's font is saved with the placement, and the work settings after it.
    m_windowSettings->savePlacement(m_tree->font());
    saveWork();
}

void MainWindow::closeClassification()
{
    // The tree empties before the connection goes. A window closed while loading waits a moment
    // for the thread (never for a server that does not answer), then frees what it handed over.
    m_treeModel->clear();
    // exchange leaves m_session null once the session is deleted.
    delete std::exchange(m_session, nullptr);
}

void MainWindow::openProductsPage()
{
    // Opens html/index.html beside the executable with the desktop's handler for local files.
    QDesktopServices::openUrl(QUrl::fromLocalFile(pathBeside(m_executableDir, QStringLiteral("html/index.html"))));
}

void MainWindow::showAbout()
{
    // Without an about box the command does nothing.
    if (m_aboutBox)
        ErrorReporter::guarded(m_aboutBox);
}

void MainWindow::closeSplash()
{
    m_splashTimer->stop();
    if (m_splash)
        m_splash->close();
    // Reports a failure held back while the splash was up; with none pending it does nothing.
    reportLoadFailure();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Before construction ends and once destruction begins, events pass straight through.
    if (!m_filtering)
        return QMainWindow::eventFilter(watched, event);
    if (watched == m_searchEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A copy with nothing to take (the box's commands are greyed then) says so.
        if (!m_searchEdit->hasSelectedText() &&
            (key->matches(QKeySequence::Copy) ||
             key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_C))) {
            confirmCopy({}, {});
            return true;
        }
        // Keys that handleSearchBoxKey takes stop here and never reach the box.
        if (handleSearchBoxKey(key->key()))
            return true;
        // Enter may start a search once the session is anything but Closed; the key still reaches
        // the box.
        if (m_session->state() != ClassifierSession::State::Closed)
            searchOnEnter(key->key());
        return false; // the key goes on to the search box unchanged
    }
    if (watched == m_resultsPanel && event->type() == QEvent::Resize)
        fitResultsColumn();
    // Mouse moves over the tree schedule the balloon for the point under the pointer.
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseMove)
        scheduleBalloon(static_cast<QMouseEvent*>(event)->position().toPoint());
    // Leaving the tree for the controls beside it drops the balloon.
    if ((event->type() == QEvent::Enter &&
         (watched == m_searchEdit || watched == m_searchButton || watched == m_resultsView || watched == m_menuBar)) ||
        (watched == m_searchPanel && event->type() == QEvent::MouseMove))
        cancelBalloon();
    return QMainWindow::eventFilter(watched, event);
}
