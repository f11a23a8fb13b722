#pragma once

#include <QString>

#include <memory>

class UserFolder;

// A database file the user may not write (the installed one, root's, mode 644) is opened from a
// copy of the user's own: the embedded engine holds the file it opens exclusively, so two users
// opening the installed file at once would lock each other out, and a server could not open it
// beside them. Each user's copy lives in a folder of the user's own cache that only the user can
// write (UserFolder); it is taken as valid only when its content's hash equals the installed
// file's, which is computed from the installed file itself and kept, beside the copy, for that
// file's device, inode, size and change time. The installed file is only ever read.
namespace LocalDatabaseCopy {

// Whether a database name is a plain path (no "host:" before it) to a file the user may read and
// that is not theirs to write (another user's, or one they may not write): a shared file, which
// the program opens from a copy.
bool isAnothersFile(const QString& databaseName);

struct Copy
{
    QString path;    // the copy to attach; empty when none could be made
    QString problem; // why not, in Russian
    // For a private copy: its folder, removed with the last reference.
    std::shared_ptr<UserFolder> folder;
};

// The user's copy of the file in their cache, taken anew when it is missing or its content is
// not the installed file's.
Copy userCopy(const QString& databasePath);
// A copy of the process's own in a new private temporary folder: for a second program of the
// same user beside one that holds the user's copy, or when the cache cannot be used.
Copy privateCopy(const QString& databasePath);

// The folder (under the cache root) that the user's copy of this file goes to.
QString copyFolder(const QString& databasePath);

} // namespace LocalDatabaseCopy
