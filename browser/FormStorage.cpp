/*
 * Saves and restores a form's window placement, show state and tree font through a PlacementStore,
 * each value under a path from valuePath. A restore happens only when the stored FormVersion is at
 * least m_version. It prefers values stored for the present desktop size over the plain ones, and
 * it applies a position only when PlacementFitsScreens accepts it. Saving always writes the
 * version and flushes, but it writes placement and font only after RestoreFormPlacement has run
 * (m_restored). A form that never restored therefore leaves the stored values as they are.
 */
#include "FormStorage.h"

#include "FormStoragePlacement.h"
#include "FormStorageWindow.h"
#include "PlacementStore.h"

#include <QSettings>
#include <QTimer>
#include <QWidget>

FormStorage::FormStorage(QWidget* form, std::unique_ptr<QSettings> settings, QObject* parent)
    : QObject(parent), m_form(form), m_store(std::make_unique<PlacementStore>(std::move(settings)))
{
}

FormStorage::~FormStorage() = default;

QString FormStorage::readPlacementText(const QString& name, const QString& desktopSuffix) const
{
    // Tries the value for this desktop size first, e.g. "NormPos" plus the suffix, then the plain
    // name. A value absent under both gives an empty string, which the callers take as not found.
    const QString sized = valuePath(name + desktopSuffix);
    const QString path = m_store->valueExists(sized) ? sized : valuePath(name);
    return m_store->readString(path).value_or(QString());
}

void FormStorage::RestoreFormPlacement(StoredFont& treeFont)
{
    // Both flags are reset on each call, so they describe only this restore.
    m_placementApplied = false;
    m_minimizeQueued = false;
    const int pixelsPerInch = ScreenPixelsPerInch();

    if (m_store->readInteger(valuePath(QStringLiteral("FormVersion"))).value_or(0) >= m_version) {
        WindowPlacement placement = ReadWindowPlacement(*m_form);
        // With no stored flags, the window's present flags stay.
        placement.flags = m_store->readInteger(valuePath(QStringLiteral("Flags"))).value_or(placement.flags);

        const QString suffix = DesktopSizeSuffix(DesktopSize());
        bool found = false;
        if (const QString text = readPlacementText(QStringLiteral("MinMaxPos"), suffix); !text.isEmpty()) {
            found = true;
            ParseMinMaxPos(text, placement);
        }
        if (const QString text = readPlacementText(QStringLiteral("NormPos"), suffix); !text.isEmpty()) {
            found = true;
            ParseNormPos(text, placement);
        }
        // A position is applied only when at least one placement text was read and it fits the
        // present screens at the present pixel density. Otherwise the window keeps its current
        // geometry, though the show state below still applies.
        if (found) {
            const int storedPixelsPerInch =
                m_store->readInteger(valuePath(QStringLiteral("PixelsPerInch"))).value_or(pixelsPerInch);
            if (PlacementFitsScreens(placement, storedPixelsPerInch, pixelsPerInch)) {
                ApplyWindowPlacement(*m_form, placement);
                m_placementApplied = true;
            }
        }

        // With no stored ShowCmd, the window's present show state is applied again.
        applyShowState(
            m_store->readInteger(valuePath(QStringLiteral("ShowCmd"))).value_or(ReadWindowPlacement(*m_form).showCmd));
        ReadStoredFont(*m_store, fontStoragePath(), treeFont, pixelsPerInch);
    }
    m_restored = true;
}

void FormStorage::applyShowState(int showCmd)
{
    // Clears minimized, maximized and full screen while keeping the other state bits, so each case
    // starts from a plain normal window.
    const Qt::WindowStates normal =
        m_form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    switch (ShowStateFromCode(showCmd)) {
    case ShowState::Normal:
        m_form->setWindowState(normal);
        break;
    case ShowState::Maximized:
        m_form->setWindowState(normal | Qt::WindowMaximized);
        break;
    case ShowState::Minimized: {
        m_form->setWindowState(normal);
        // Minimizing a window that is not shown yet would not stick on every window system: wait
        // until the event loop runs, by which time the main sequence has shown the window.
        QTimer::singleShot(0, m_form, [form = m_form] { form->showMinimized(); });
        m_minimizeQueued = true;
        break;
    }
    }
}

void FormStorage::RestoreFormPlacement(QFont& treeFont)
{
    // Only the font comes back; the colour slot starts empty and is not read back.
    StoredFont stored{treeFont, QColor()};
    RestoreFormPlacement(stored);
    treeFont = stored.font;
}

bool FormStorage::SaveFormPlacement(const QFont& treeFont)
{
    return SaveFormPlacement(StoredFont{treeFont, QColor()});
}

bool FormStorage::SaveFormPlacement(const StoredFont& treeFont)
{
    m_store->writeInteger(valuePath(QStringLiteral("FormVersion")), m_version);
    if (m_restored) {
        const WindowPlacement placement = ReadWindowPlacement(*m_form);
        const int pixelsPerInch = ScreenPixelsPerInch();
        const QString suffix = DesktopSizeSuffix(DesktopSize());
        m_store->writeInteger(valuePath(QStringLiteral("ShowCmd")), placement.showCmd);
        m_store->writeInteger(valuePath(QStringLiteral("Flags")), placement.flags);
        m_store->writeInteger(valuePath(QStringLiteral("PixelsPerInch")), pixelsPerInch);
        const QString minMaxPos = FormatMinMaxPos(placement);
        // Each text goes under both the suffixed and the plain name. A desktop size with no entry
        // of its own then still finds the latest placement through the plain name.
        m_store->writeString(valuePath(QStringLiteral("MinMaxPos") + suffix), minMaxPos);
        m_store->writeString(valuePath(QStringLiteral("MinMaxPos")), minMaxPos);
        const QString normPos = FormatNormPos(placement);
        m_store->writeString(valuePath(QStringLiteral("NormPos") + suffix), normPos);
        m_store->writeString(valuePath(QStringLiteral("NormPos")), normPos);
        WriteStoredFont(*m_store, fontStoragePath(), treeFont, pixelsPerInch);
    }
    // Returns the store's flush result, also when only the version was written.
    return m_store->flush();
}
