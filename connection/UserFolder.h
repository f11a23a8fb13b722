#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A folder of the user's own under a root of theirs, opened the standard safe way: every folder
// from the root down is reached without following a symbolic link and checked on what was opened
// (a directory, owned by the user, not writable by group or others). A folder of the user's with a
// loose mode is tightened; one that is not the user's, or a link, where a folder should be is moved
// aside and made anew. Files in it are read and written through the open folder, never by a path
// that someone else could redirect.
class UserFolder
{
public:
    UserFolder(const UserFolder&) = delete;
    UserFolder& operator=(const UserFolder&) = delete;
    UserFolder(UserFolder&& other) noexcept;
    UserFolder& operator=(UserFolder&&) = delete;
    ~UserFolder();

    // root/parts..., made as needed (mode 0700). The root itself must exist, be the user's and not
    // be writable by group or others. Nothing, with the reason in Russian in problem, otherwise.
    static std::optional<UserFolder> open(const QString& root, const QStringList& parts, QString* problem);
    // A new folder of the user's own under the system's temporary folder (mkdtemp), removed with
    // everything in it when this object goes: <temporaryPrefix><process id>-XXXXXX, so that one a
    // killed process left is known by its name (ConnectionSettings::removeStalePrivateCopies).
    static std::optional<UserFolder> temporary(QString* problem);
    static constexpr const char* temporaryPrefix = "zemrion-mkb10-";

    // The user's cache root: $XDG_CACHE_HOME, else ~/.cache.
    static QString cacheRoot();

    QString path() const { return m_path; }

    // The whole content of a regular file of the user's in the folder (no link followed); nothing
    // when there is none or it is not such a file.
    std::optional<QByteArray> read(const QString& name) const;
    // Writes a file anew: a new file (O_EXCL, mode 0600) under a name of its own, filled, flushed to
    // disk and renamed over name. Its content comes from fill, which writes to the descriptor it is
    // given and says whether all went well. False, with the reason in problem, on failure; nothing
    // of a failed write is left.
    bool write(const QString& name, const std::function<bool(int fd)>& fill, QString* problem) const;
    bool write(const QString& name, const QByteArray& content, QString* problem) const;
    // Writes all of data to fd, however many calls that takes; false on an error (errno says which).
    static bool writeAll(int fd, const char* data, qsizetype size);

private:
    UserFolder(int fd, QString path, bool removeWhenDone) : m_fd(fd), m_path(std::move(path)), m_remove(removeWhenDone)
    {
    }

    int m_fd = -1;
    QString m_path;
    bool m_remove = false;
};
