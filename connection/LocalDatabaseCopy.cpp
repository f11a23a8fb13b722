#include "LocalDatabaseCopy.h"

#include "UserFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LocalDatabaseCopy {

namespace {

const QString copyName = QStringLiteral("MKB10.GDB");
const QString recordName = QStringLiteral("source.txt");
constexpr qsizetype blockSize = 1 << 20;

QStringList copyFolderParts(const QString& databasePath)
{
    const QByteArray key =
        QCryptographicHash::hash(QFileInfo(databasePath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return {QStringLiteral("zemrion-mkb10"), QStringLiteral("databases"), QString::fromLatin1(key)};
}

// The installed file, open for reading, and what identifies its content as it is now.
struct Source
{
    int fd = -1;
    QByteArray identity; // "<device> <inode> <size> <change time>"
    ~Source()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool openSource(const QString& path, Source& source, QString* problem)
{
    source.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st
    {
    };
    if (source.fd < 0 || ::fstat(source.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *problem = QStringLiteral("файл %1 не читается").arg(path);
        return false;
    }
    source.identity = QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) + ' ' +
                      QByteArray::number(qint64(st.st_size)) + ' ' + QByteArray::number(qint64(st.st_ctim.tv_sec)) +
                      '.' + QByteArray::number(qint64(st.st_ctim.tv_nsec));
    return true;
}

// Reads the whole of fd from its start, each block to each; false on a read error.
bool readAll(int fd, const std::function<bool(const char*, qsizetype)>& each)
{
    QByteArray block(blockSize, Qt::Uninitialized);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, block.data(), std::size_t(block.size()), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!each(block.constData(), n))
            return false;
        at += n;
    }
}

QByteArray hashOf(int fd)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const bool read = readAll(fd, [&hash](const char* data, qsizetype size) {
        hash.addData(QByteArrayView(data, size));
        return true;
    });
    return read ? hash.result().toHex() : QByteArray();
}

// The installed file's hash: kept beside the copy for the file as it is (its identity), computed
// anew when the file changed in any way, even with its size and time kept.
QByteArray installedHash(const UserFolder& folder, const Source& source)
{
    const std::optional<QByteArray> record = folder.read(recordName);
    if (record) {
        const QList<QByteArray> lines = record->trimmed().split('\n');
        if (lines.size() == 2 && lines[0] == source.identity && lines[1].size() == 64)
            return lines[1];
    }
    const QByteArray hash = hashOf(source.fd);
    if (!hash.isEmpty())
        folder.write(recordName, source.identity + '\n' + hash + '\n', nullptr);
    return hash;
}

// Copies the installed file into the folder under copyName; its content must hash to expected.
bool writeCopy(const UserFolder& folder, const Source& source, const QByteArray& expected, QString* problem)
{
    return folder.write(
        copyName,
        [&](int out) {
            QCryptographicHash hash(QCryptographicHash::Sha256);
            const bool copied = readAll(source.fd, [&](const char* data, qsizetype size) {
                hash.addData(QByteArrayView(data, size));
                return UserFolder::writeAll(out, data, size);
            });
            // Changed while it was read: not the content the hash was taken of.
            return copied && (expected.isEmpty() || hash.result().toHex() == expected);
        },
        problem);
}

} // namespace

bool isAnothersFile(const QString& databaseName)
{
    if (!databaseName.startsWith(u'/') && databaseName.contains(u':'))
        return false;
    const QFileInfo file(databaseName);
    return file.isFile() && file.isReadable() && (file.ownerId() != ::getuid() || !file.isWritable());
}

QString copyFolder(const QString& databasePath)
{
    return UserFolder::cacheRoot() + u'/' + copyFolderParts(databasePath).join(u'/');
}

Copy userCopy(const QString& databasePath)
{
    Copy result;
    Source source;
    if (!openSource(databasePath, source, &result.problem))
        return result;
    std::optional<UserFolder> folder =
        UserFolder::open(UserFolder::cacheRoot(), copyFolderParts(databasePath), &result.problem);
    if (!folder)
        return result;
    const QByteArray expected = installedHash(*folder, source);
    if (expected.isEmpty()) {
        result.problem = QStringLiteral("файл %1 не читается").arg(databasePath);
        return result;
    }
    const auto valid = [&] {
        // Read only when it is a regular file of the user's with a single link.
        const std::optional<QByteArray> copy = folder->read(copyName);
        return copy && QCryptographicHash::hash(*copy, QCryptographicHash::Sha256).toHex() == expected;
    };
    if (valid() || writeCopy(*folder, source, expected, &result.problem))
        result.path = folder->path() + u'/' + copyName;
    return result;
}

Copy privateCopy(const QString& databasePath)
{
    Copy result;
    Source source;
    if (!openSource(databasePath, source, &result.problem))
        return result;
    std::optional<UserFolder> folder = UserFolder::temporary(&result.problem);
    if (!folder || !writeCopy(*folder, source, {}, &result.problem))
        return result;
    result.folder = std::make_shared<UserFolder>(std::move(*folder));
    result.path = result.folder->path() + u'/' + copyName;
    return result;
}

} // namespace LocalDatabaseCopy
