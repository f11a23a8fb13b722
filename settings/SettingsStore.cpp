#include "SettingsStore.h"

#include "SettingsValues.h"

#include <QSettings>
#include <QStringList>

std::unique_ptr<QSettings> SettingsStore::openUserSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zemrion"),
                                       QStringLiteral("MKB10"));
}

std::unique_ptr<QSettings> SettingsStore::openFile(const QString& fileName)
{
    return std::make_unique<QSettings>(fileName, QSettings::IniFormat);
}

SettingsStore::SettingsStore(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings))
{
    // A half-written settings file would lose the placement and the font at once.
    m_settings->setAtomicSyncRequired(true);
}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::valueExists(const QString& path) const
{
    return m_settings->contains(path);
}

std::optional<QString> SettingsStore::readString(const QString& path) const
{
    const QVariant value = m_settings->value(path);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList:
        return value.toStringList().join(u',');
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Values written during this run come back with their own type until the file is reread.
        return value.toString();
    default:
        return std::nullopt;
    }
}

std::optional<int> SettingsStore::readInteger(const QString& path) const
{
    const auto text = readString(path);
    return text ? integerFromText(*text) : std::nullopt;
}

std::optional<bool> SettingsStore::readBoolean(const QString& path) const
{
    const auto text = readString(path);
    return text ? booleanFromText(*text) : std::nullopt;
}

void SettingsStore::writeString(const QString& path, const QString& value)
{
    m_settings->setValue(path, value);
}

void SettingsStore::writeInteger(const QString& path, int value)
{
    m_settings->setValue(path, value);
}

void SettingsStore::writeBoolean(const QString& path, bool value)
{
    m_settings->setValue(path, booleanText(value));
}

bool SettingsStore::flush()
{
    m_settings->sync();
    // A format error met while reading an unreadable file stays in the status, yet the file is
    // rewritten in full all the same.
    return m_settings->status() != QSettings::AccessError;
}

QString SettingsStore::fileName() const
{
    return m_settings->fileName();
}
