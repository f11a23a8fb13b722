/*
 * Opens folders owned by the current user and works in them through directory descriptors. open
 * walks from a checked root down one component at a time with openat; temporary makes a fresh
 * folder with mkdtemp; both wrap the last descriptor in a UserFolder. read and write then name
 * files relative to that descriptor, so a later swap of a folder higher up the path cannot
 * redirect them. write fills a new, uniquely named file, flushes it and renames it over the
 * target, so the target holds either its old content or the whole new one.
 */
#include "UserFolder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

constexpr mode_t privateFolder = 0700;
constexpr mode_t privateFile = 0600;

// The two common causes (no space or quota, no permission) get a short message; any other error
// gets the system's own text.
QString reason(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("на диске нет места");
    if (error == EACCES || error == EPERM)
        return QStringLiteral("нет прав на запись");
    return QString::fromLocal8Bit(std::strerror(error));
}

// Checks only the type and the owner; the callers deal with the mode (open rejects a root others
// may write, openChild tightens a child).
bool isOwnPrivateFolder(const struct stat& st)
{
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// 64 bits from the system generator written in base 36, at most 13 characters, for names nobody
// can guess beforehand.
QString randomSuffix()
{
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

// A folder, a link or a file that is not ours where our folder should be: moved out of the way
// (within our own folder, where nobody else can put anything back).
bool moveAside(int parent, const QByteArray& name)
{
    const QByteArray aside = name + ".unsafe-" + randomSuffix().toLatin1();
    return ::renameat(parent, name.constData(), parent, aside.constData()) == 0;
}

// The folder name under parent, made when missing, checked on the descriptor opened; -1 with
// the reason in problem when it cannot be had safely.
int openChild(int parent, const QString& path, const QByteArray& name, QString* problem)
{
    // At most two tries: the second runs only after whatever was in the way has been moved aside,
    // so mkdirat then makes a new folder; if even that one fails the checks, the loop ends with
    // the unsafe-folder message.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // EEXIST is accepted because whatever already exists is examined through the descriptor
        // opened below.
        if (::mkdirat(parent, name.constData(), privateFolder) != 0 && errno != EEXIST) {
            *problem = QStringLiteral("не удалось создать папку %1: %2").arg(path, reason(errno));
            return -1;
        }
        // O_NOFOLLOW makes a link fail the open instead of being followed, and O_DIRECTORY makes a
        // file fail it.
        const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st
        {
        };
        if (fd >= 0 && ::fstat(fd, &st) == 0 && isOwnPrivateFolder(st)) {
            // Any group or other bit is cleared by setting 0700; when that fails, the break skips
            // moveAside and ends with the unsafe-folder message.
            if ((st.st_mode & 0077) != 0 && ::fchmod(fd, privateFolder) != 0) {
                ::close(fd);
                break;
            }
            return fd;
        }
        if (fd >= 0)
            ::close(fd);
        // A link, a file, or another user's folder: not ours to use.
        if (!moveAside(parent, name))
            break;
    }
    *problem =
        QStringLiteral("папка %1 небезопасна: она принадлежит другому пользователю или является ссылкой").arg(path);
    return -1;
}

} // namespace

// The moved-from object gets -1 and false, so its destructor neither closes the descriptor nor
// deletes the folder.
UserFolder::UserFolder(UserFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)),
      m_remove(std::exchange(other.m_remove, false))
{
}

UserFolder::~UserFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Only temporary folders are deleted; folders from open stay for the next run.
    if (m_remove && !m_path.isEmpty())
        QDir(m_path).removeRecursively();
}

QString UserFolder::cacheRoot()
{
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // Used when Qt reports no cache location.
    return cache.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache") : cache;
}

std::optional<UserFolder> UserFolder::open(const QString& root, const QStringList& parts, QString* problem)
{
    QString ignored;
    if (!problem)
        problem = &ignored;
    if (root.isEmpty())
        return std::nullopt;
    // The root may be reached through a link (a cache moved elsewhere); what it leads to is checked.
    QDir().mkpath(root);
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st
    {
    };
    // Unlike a child, a root with a loose mode is rejected, not tightened.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !isOwnPrivateFolder(st) || (st.st_mode & 0022) != 0) {
        if (fd >= 0)
            ::close(fd);
        *problem = QStringLiteral("папка %1 доступна на запись другим пользователям или принадлежит не вам").arg(root);
        return std::nullopt;
    }
    QString path = root;
    // Each step closes the parent's descriptor once the child is open, so only the last one is
    // held; with no parts the root itself is returned.
    for (const QString& part : parts) {
        path += u'/' + part;
        const int child = openChild(fd, path, QFile::encodeName(part), problem);
        ::close(fd);
        if (child < 0)
            return std::nullopt;
        fd = child;
    }
    return UserFolder(fd, path, false);
}

std::optional<UserFolder> UserFolder::temporary(QString* problem)
{
    // For example "<temp>/<prefix>1234-XXXXXX": mkdtemp replaces the X's in place, in pattern's
    // own buffer, and makes the folder with mode 0700, so pattern then holds the real name.
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + u'/' + QLatin1String(temporaryPrefix) +
                                           QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        if (problem)
            *problem = QStringLiteral("не удалось создать временную папку: %1").arg(reason(errno));
        return std::nullopt;
    }
    const int fd = ::open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st
    {
    };
    if (fd < 0 || ::fstat(fd, &st) != 0 || !isOwnPrivateFolder(st)) {
        if (fd >= 0)
            ::close(fd);
        if (problem)
            *problem = QStringLiteral("временная папка %1 небезопасна").arg(QFile::decodeName(pattern));
        return std::nullopt;
    }
    return UserFolder(fd, QFile::decodeName(pattern), true);
}

std::optional<QByteArray> UserFolder::read(const QString& name) const
{
    const int fd = ::openat(m_fd, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st
    {
    };
    QFile file;
    // A link count of one rejects a hard link to a file elsewhere. On success file takes the
    // descriptor and closes it when it goes; on failure it is closed here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() || st.st_nlink != 1 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    const QByteArray content = file.readAll();
    // A read error gives nothing rather than part of the file.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}

bool UserFolder::write(const QString& name, const std::function<bool(int fd)>& fill, QString* problem) const
{
    const QByteArray target = QFile::encodeName(name);
    // A hidden name beside the target, so the rename stays inside one folder and one file system;
    // O_EXCL below makes sure the file is new.
    const QByteArray temporaryName = '.' + target + '.' + randomSuffix().toLatin1();
    const int fd =
        ::openat(m_fd, temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, privateFile);
    if (fd < 0) {
        if (problem)
            *problem = QStringLiteral("не удалось записать %1/%2: %3").arg(m_path, name, reason(errno));
        return false;
    }
    // Cleared so that a failure of fill that sets no errno is reported as a plain write error, not
    // with a stale reason.
    errno = 0;
    bool ok = fill(fd);
    int error = errno;
    // Flushed before the rename so the target never names content that is not yet on disk; the
    // first error met is the one reported.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::renameat(m_fd, temporaryName.constData(), m_fd, target.constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlinkat(m_fd, temporaryName.constData(), 0);
        if (problem)
            *problem = QStringLiteral("не удалось записать %1/%2: %3")
                           .arg(m_path, name, error ? reason(error) : QStringLiteral("ошибка записи"));
    }
    return ok;
}

bool UserFolder::write(const QString& name, const QByteArray& content, QString* problem) const
{
    // The lambda holds content by reference, which is safe because write calls it before
    // returning.
    return write(
        name, [&content](int fd) { return writeAll(fd, content.constData(), content.size()); }, problem);
}

bool UserFolder::writeAll(int fd, const char* data, qsizetype size)
{
    for (qsizetype done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, std::size_t(size - done));
        // An interrupted call is retried; a zero-byte write counts as a failure so the loop cannot
        // spin.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}
