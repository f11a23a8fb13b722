#pragma once

#include "StoredFont.h"

#include <QObject>
#include <QString>

#include <memory>

class SettingsStore;
class QSettings;
class QWidget;

// Carries the main window's placement and the tree's font from one run to the next. Nothing
// happens on its own: the window calls restorePlacement once it is built and
// savePlacement when it goes away.
class WindowSettings : public QObject
{
    Q_OBJECT
public:
    // form: the window whose placement is kept; settings: the store, for instance
    // SettingsStore::openUserSettings().
    WindowSettings(QWidget* form, std::unique_ptr<QSettings> settings, QObject* parent = nullptr);
    ~WindowSettings() override;

    // The key under the store's root that holds the values.
    QString appStoragePath() const { return m_appStoragePath; }
    // The key of the font's values: the component's name, an underscore and "Font".
    QString fontStoragePath() const { return m_appStoragePath + QStringLiteral("/JvDBTreeView1_Font"); }

    // Call while the window is not yet shown. Applies the stored normal rectangle when it suits the
    // screens (otherwise the window keeps the geometry it has, which should be its centred design
    // placement), the stored show state, and the stored font on top of treeFont. A stored
    // minimized state leaves the window normal, or maximized when the stored flags say it goes
    // back maximized, and minimizes it once it is on screen; the window then comes back from
    // minimized in that state. Marks the settings as restored.
    void restorePlacement(StoredFont& treeFont);
    // Always writes "FormVersion"; the placement and the font only after a restore in this run.
    // False when the store could not be written.
    bool savePlacement(const StoredFont& treeFont);
    // The same for a tree drawn in the palette's window text colour: a stored colour is checked
    // but not kept, and "clWindowText" is written.
    void restorePlacement(QFont& treeFont);
    bool savePlacement(const QFont& treeFont);

    bool isRestored() const { return m_restored; }
    // Whether the last restore gave the window the stored rectangle.
    bool placementApplied() const { return m_placementApplied; }
    // Whether the last restore queued minimizing the program.
    bool minimizeQueued() const { return m_minimizeQueued; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString valuePath(const QString& name) const { return m_appStoragePath + u'/' + name; }
    // The value named for the current desktop size if it exists, else the plain one.
    QString readPlacementText(const QString& name, const QString& desktopSuffix) const;
    void applyShowState(int showCmd, int flags);

    QWidget* m_form;
    std::unique_ptr<SettingsStore> m_store;
    QString m_appStoragePath = QStringLiteral("Form1Placement");
    int m_version = 0;
    bool m_restored = false;
    bool m_placementApplied = false;
    bool m_minimizeQueued = false;
    // Whether the window goes back maximized when it is brought back from minimized. Its own state
    // cannot always say: once the window manager has iconified a maximized window, the X11
    // platform reports it as minimized only, while the manager keeps it maximized.
    bool m_restoreToMaximized = false;
};
