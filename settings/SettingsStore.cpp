#include "SettingsStore.h"

#include "SettingsValues.h"

#include <QSettings>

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
    QString text;
    switch (value.typeId()) {
    case QMetaType::QString:
        text = value.toString();
        break;
    case QMetaType::QStringList:
        text = value.toStringList().join(u',');
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Values written during this run come back with their own type until the file is reread.
        text = value.toString();
        break;
    default:
        return std::nullopt;
    }
    return text.size() <= maximumTextLength ? std::optional<QString>(std::move(text)) : std::nullopt;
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

void SettingsStore::writeList(const QString& path, const QStringList& values)
{
    m_settings->remove(path);
    for (qsizetype i = 0; i < values.size(); ++i)
        m_settings->setValue(path + u'/' + QString::number(i + 1), values[i]);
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
