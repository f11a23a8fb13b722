/*
 * Holds the strings that the main window gives to itself and its menus, actions, views, models,
 * timers and dialogs as object names, one constant per part.
 */
#pragma once

#include <QString>

// The object names of the main window and its parts. They stay as they are across releases:
// tests and tools find the parts by them (QObject::findChild). MainWindow names its parts from
// here and nowhere else.
namespace MainWindowObjectNames {
// C++17 inline variables, so every file that includes this header shares one QString for each name
// instead of a copy per translation unit.
inline const QString window = QStringLiteral("Form1");
inline const QString menuBar = QStringLiteral("SpTBXToolbar1");
inline const QString fileMenu = QStringLiteral("SpTBXSubmenuItem1");
inline const QString editMenu = QStringLiteral("SpTBXSubmenuItem2");
inline const QString helpMenu = QStringLiteral("SpTBXSubmenuItem3");
inline const QString fontAction = QStringLiteral("SpTBXItem3");
inline const QString quitAction = QStringLiteral("SpTBXItem4");
inline const QString productsAction = QStringLiteral("SpTBXItem6");
inline const QString aboutAction = QStringLiteral("SpTBXItem7");
inline const QString copyAction = QStringLiteral("EditCopy1");
inline const QString treeMenu = QStringLiteral("SpTBXPopupMenu1");
inline const QString splitter = QStringLiteral("SpTBXSplitter1");
inline const QString tree = QStringLiteral("JvDBTreeView1");
// The models are named as well, so findChild reaches the data behind the tree and the list, not
// only the widgets.
inline const QString treeModel = QStringLiteral("DataSource1");
inline const QString resultsPanel = QStringLiteral("SpTBXPanel1");
inline const QString resultsView = QStringLiteral("DBGrid1");
inline const QString resultsModel = QStringLiteral("DataSource3");
inline const QString searchPanel = QStringLiteral("SpTBXPanel2");
inline const QString searchEdit = QStringLiteral("SpTBXEdit1");
inline const QString searchButton = QStringLiteral("SpTBXSpeedButton1");
inline const QString searchStatus = QStringLiteral("SearchStatus");
inline const QString splashTimer = QStringLiteral("Timer1");
// The single-shot timer that holds a tree entry's balloon back for 700 ms after the pointer
// settles on it.
inline const QString balloonDelay = QStringLiteral("Timer2");
inline const QString balloon = QStringLiteral("BalloonHint1");
// The font dialog is created and given this name only the first time the font command runs, so
// until then findChild finds nothing under it.
inline const QString fontDialog = QStringLiteral("FontDialog1");
inline const QString statusLine = QStringLiteral("StatusLine");
inline const QString windowSettings = QStringLiteral("JvFormStorage1");
inline const QString copyCodeAction = QStringLiteral("CopyCode");
inline const QString copyCodeOnlyAction = QStringLiteral("CopyCodeOnly");
inline const QString findAction = QStringLiteral("Find");
inline const QString recentMenu = QStringLiteral("RecentCopies");
inline const QString resultsMenu = QStringLiteral("ResultsMenu");
inline const QString revealAction = QStringLiteral("RevealInTree");
inline const QString suggestAction = QStringLiteral("SuggestAsTyped");
inline const QString suggestionList = QStringLiteral("Suggestions");
inline const QString partnerAction = QStringLiteral("ShowPartner");
inline const QString changesAction = QStringLiteral("ClassificationChanges");
} // namespace MainWindowObjectNames
