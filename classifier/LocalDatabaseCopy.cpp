#include "LocalDatabaseCopy.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace LocalDatabaseCopy {

namespace {

const QString copyName = QStringLiteral("MKB10.GDB");
const QString recordName = QStringLiteral("source.txt");

// "host:file" names a server's file, which no copy stands in for.
bool isPlainPath(const QString& path)
{
    return path.startsWith(u'/') || !path.contains(u':');
}

// What the copy was taken from: "<size> <modified, ms since the epoch> <SHA-1 of the content>".
struct Record
{
    qint64 size = -1;
    qint64 modified = 0;
    QByteArray checksum;
    bool operator==(const Record&) const = default;
};

QByteArray checksumOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

Record readRecord(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
    if (fields.size() != 3)
        return {};
    return {fields[0].toLongLong(), fields[1].toLongLong(), fields[2]};
}

bool writeRecord(const QString& path, const Record& record)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray::number(record.size) + ' ' + QByteArray::number(record.modified) + ' ' + record.checksum + '\n');
    return file.commit();
}

// Copies source to target through a file of its own, renamed when complete: a copy killed
// half-way, or one running beside it, never leaves a partial database under the target's name.
// The SHA-1 of what was copied; empty on failure.
QByteArray copyWhole(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QByteArray block;
    while (!(block = in.read(1 << 20)).isEmpty()) {
        hash.addData(block);
        if (out.write(block) != block.size())
            return {};
    }
    if (in.error() != QFileDevice::NoError)
        return {};
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return out.commit() ? hash.result().toHex() : QByteArray();
}

} // namespace

QString copyFolder(const QString& databasePath)
{
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QDir::homePath() + QStringLiteral("/.cache");
    const QByteArray key = QCryptographicHash::hash(QFileInfo(databasePath).absoluteFilePath().toUtf8(),
                                                    QCryptographicHash::Sha1).toHex().left(16);
    return cache + QStringLiteral("/zemrion-mkb10/databases/") + QString::fromLatin1(key);
}

QString attachPath(const QString& databasePath)
{
    const QFileInfo installed(databasePath);
    if (!isPlainPath(databasePath) || !installed.isFile() || !installed.isReadable() || installed.isWritable())
        return databasePath;
    const QString copy = refreshCopy(databasePath);
    return copy.isEmpty() ? databasePath : copy;
}

QString refreshCopy(const QString& databasePath)
{
    const QFileInfo installed(databasePath);
    const QString folder = copyFolder(databasePath);
    if (!installed.isFile() || !QDir().mkpath(folder))
        return {};
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString copy = folder + u'/' + copyName;
    const QString recordPath = folder + u'/' + recordName;

    const Record stored = readRecord(recordPath);
    const qint64 modified = installed.lastModified().toMSecsSinceEpoch();
    if (stored.size == installed.size() && stored.modified == modified && QFileInfo(copy).size() == stored.size &&
        checksumOf(copy) == stored.checksum)
        return copy;

    // Taken anew: the installed file is new, changed, or the copy is not what was recorded.
    const QByteArray checksum = copyWhole(databasePath, copy);
    if (checksum.isEmpty() || !writeRecord(recordPath, {installed.size(), modified, checksum}))
        return {};
    return copy;
}

} // namespace LocalDatabaseCopy
