#pragma once

#include <QString>

// A database file the user may not write (the installed one, root's, mode 644) is opened from a
// copy of the user's own: the embedded engine holds the file it opens exclusively, so two users
// opening the installed file at once would lock each other out, and a server could not open it
// beside them. Each user's copy lives in the user's own cache folder; nothing one user writes can
// reach another user's copy, a killed copy of the program leaves nothing that blocks the next
// start, and the installed file is only ever read.
namespace LocalDatabaseCopy {

// The file to attach for a plain database path: the path itself when the user may write the file
// (it is theirs) or it is no plain path ("host:file"); otherwise the user's copy, taken anew when
// the installed file's size, time or checksum differ from the copy's record, or the copy's own
// checksum does not match it. When no copy can be made (no room, no cache folder), the path
// itself.
QString attachPath(const QString& databasePath);

// The user's copy of the file, taken anew when needed as attachPath says, whoever may write the
// file; empty when no copy can be made.
QString refreshCopy(const QString& databasePath);

// The folder the copy of this file goes to.
QString copyFolder(const QString& databasePath);

} // namespace LocalDatabaseCopy
