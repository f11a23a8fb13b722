/*
 * Saves and restores one form's placement and its tree font through a SettingsStore. An event
 * filter tracks whether the window was maximized before it was minimized, for use on saving.
 * restorePlacement reads the stored values only when the stored FormVersion is at least m_version.
 * It prefers each placement text saved for the current desktop size and checks the rectangle
 * against the screens before applying it. Until restorePlacement has run, savePlacement writes
 * only FormVersion.
 */
#include "WindowSettings.h"

#include "MinimizeWhenShown.h"
#include "SettingsStore.h"
#include "WindowPlacement.h"
#include "WindowPlacementScreen.h"

#include <QSettings>
#include <QWidget>
#include <QWindowStateChangeEvent>

WindowSettings::WindowSettings(QWidget* form, std::unique_ptr<QSettings> settings, QObject* parent)
    : QObject(parent), m_form(form), m_store(std::make_unique<SettingsStore>(std::move(settings)))
{
    // The filter must be in place before any state change happens so that m_restoreToMaximized is
    // kept up to date.
    m_form->installEventFilter(this);
}

bool WindowSettings::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form && event->type() == QEvent::WindowStateChange) {
        constexpr Qt::WindowStates wide = Qt::WindowMaximized | Qt::WindowFullScreen;
        const Qt::WindowStates state = m_form->windowState();
        const Qt::WindowStates old = static_cast<const QWindowStateChangeEvent*>(event)->oldState();
        // Maximized or full screen sets the flag. Only a move between normal states with no
        // minimizing on either side clears it.
        if (state & wide)
            m_restoreToMaximized = true;
        else if (!(state & Qt::WindowMinimized) && !(old & Qt::WindowMinimized))
            m_restoreToMaximized = false;
        // Otherwise the window is minimized or coming back from it: the window manager brings it
        // back as it was, and the states reported meanwhile may pass through normal.
    }
    // The event is never consumed; the filter only observes.
    return QObject::eventFilter(watched, event);
}

WindowSettings::~WindowSettings() = default;

QString WindowSettings::readPlacementText(const QString& name, const QString& desktopSuffix) const
{
    // For example, "NormPos(3840x1080)" is used when it exists, and plain "NormPos" otherwise. The
    // result is an empty text when neither can be read.
    const QString sized = valuePath(name + desktopSuffix);
    const QString path = m_store->valueExists(sized) ? sized : valuePath(name);
    return m_store->readString(path).value_or(QString());
}

void WindowSettings::restorePlacement(StoredFont& treeFont)
{
    // Reset on every call so they describe only this restore.
    m_placementApplied = false;
    m_minimizeQueued = false;
    const int pixelsPerInch = screenPixelsPerInch();

    // A missing FormVersion counts as 0.
    if (m_store->readInteger(valuePath(QStringLiteral("FormVersion"))).value_or(0) >= m_version) {
        // Starting from the window's current record lets each value that is not stored keep what
        // the window has.
        WindowPlacement placement = readWindowPlacement(*m_form);
        placement.flags = m_store->readInteger(valuePath(QStringLiteral("Flags"))).value_or(placement.flags);

        const QString suffix = desktopSizeSuffix(desktopSize());
        bool found = false;
        if (const QString text = readPlacementText(QStringLiteral("MinMaxPos"), suffix); !text.isEmpty()) {
            found = true;
            parseMinMaxPos(text, placement);
        }
        if (const QString text = readPlacementText(QStringLiteral("NormPos"), suffix); !text.isEmpty()) {
            found = true;
            parseNormPos(text, placement);
        }
        if (found) {
            const int storedPixelsPerInch =
                m_store->readInteger(valuePath(QStringLiteral("PixelsPerInch"))).value_or(pixelsPerInch);
            if (placementFitsScreens(placement, storedPixelsPerInch, pixelsPerInch)) {
                applyWindowPlacement(*m_form, placement);
                m_placementApplied = true;
            }
        }

        // The show state is applied even when the rectangle was refused. A missing ShowCmd keeps
        // the window's current state.
        applyShowState(
            m_store->readInteger(valuePath(QStringLiteral("ShowCmd"))).value_or(readWindowPlacement(*m_form).showCmd),
            placement.flags);
        // The result is ignored. Attributes read before a bad value stay in treeFont.
        readStoredFont(*m_store, fontStoragePath(), treeFont, pixelsPerInch);
    }
    // Set even when the version check failed, so the next save writes the full placement.
    m_restored = true;
}

void WindowSettings::applyShowState(int showCmd, int flags)
{
    // Keeps the state bits other than minimized, maximized and full screen.
    const Qt::WindowStates normal =
        m_form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    switch (showStateFromCode(showCmd)) {
    case ShowState::Normal:
        m_form->setWindowState(normal);
        break;
    case ShowState::Maximized:
        m_form->setWindowState(normal | Qt::WindowMaximized);
        break;
    case ShowState::Minimized: {
        // Minimizing keeps the maximized state, so that the window comes back maximized.
        m_form->setWindowState((flags & WindowPlacement::RestoreToMaximized) ? normal | Qt::WindowMaximized : normal);
        // The minimizing itself is handed to MinimizeWhenShown::queue, and m_minimizeQueued
        // records that it was asked for.
        MinimizeWhenShown::queue(m_form);
        m_minimizeQueued = true;
        break;
    }
    }
}

void WindowSettings::restorePlacement(QFont& treeFont)
{
    // The colour starts invalid, meaning window text, and any stored colour read into it is
    // dropped.
    StoredFont stored{treeFont, QColor()};
    restorePlacement(stored);
    treeFont = stored.font;
}

bool WindowSettings::savePlacement(const QFont& treeFont)
{
    // The colour is saved as window text.
    return savePlacement(StoredFont{treeFont, QColor()});
}

bool WindowSettings::savePlacement(const StoredFont& treeFont)
{
    // Written even before a restore, so that later reads pass the version check.
    m_store->writeInteger(valuePath(QStringLiteral("FormVersion")), m_version);
    if (m_restored) {
        WindowPlacement placement = readWindowPlacement(*m_form);
        // Uses the flag from the event filter, because a minimized window's state may no longer
        // show that it was maximized.
        if (placement.showCmd == WindowPlacement::ShowMinimized && m_restoreToMaximized)
            placement.flags |= WindowPlacement::RestoreToMaximized;
        const int pixelsPerInch = screenPixelsPerInch();
        const QString suffix = desktopSizeSuffix(desktopSize());
        m_store->writeInteger(valuePath(QStringLiteral("ShowCmd")), placement.showCmd);
        m_store->writeInteger(valuePath(QStringLiteral("Flags")), placement.flags);
        m_store->writeInteger(valuePath(QStringLiteral("PixelsPerInch")), pixelsPerInch);
        const QString minMaxPos = formatMinMaxPos(placement);
        // Each text is written both with and without the desktop-size suffix. A desktop size with
        // no value of its own then falls back to the latest one saved.
        m_store->writeString(valuePath(QStringLiteral("MinMaxPos") + suffix), minMaxPos);
        m_store->writeString(valuePath(QStringLiteral("MinMaxPos")), minMaxPos);
        const QString normPos = formatNormPos(placement);
        m_store->writeString(valuePath(QStringLiteral("NormPos") + suffix), normPos);
        m_store->writeString(valuePath(QStringLiteral("NormPos")), normPos);
        writeStoredFont(*m_store, fontStoragePath(), treeFont, pixelsPerInch);
    }
    // The values above reach disk only here. The result is whether the store could be written.
    return m_store->flush();
}
