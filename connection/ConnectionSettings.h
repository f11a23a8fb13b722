#pragma once

#include "Connection.h"

#include <QString>

namespace ConnectionSettings {

/// Name of the environment variable that holds the database password.
inline constexpr const char* passwordVariable = "MKB10_DB_PASSWORD";

/// User SYSDBA, WIN1251, dialect 1, and the password from MKB10_DB_PASSWORD (or the
/// installation's default when it is unset): the owner's login, for what writes a database.
ConnectionParams classifierParams();

/// What reading databaseName takes: through a server, the site's login (SiteSettings); a file
/// the embedded engine opens, classifierParams().
ConnectionParams readingParams(const QString& databaseName);

/// The message with every whole-token occurrence of a database password blanked out.
QString withoutPassword(const QString& message);

/// The embedded engine keeps its lock files in /tmp/firebird unless told otherwise; once
/// another user created that, nobody else can open a database. When FIREBIRD_LOCK is unset,
/// points it at a directory of the user's own; the directory. Changing the environment is safe only
/// while no other thread runs: the program calls it first thing.
QString chooseLockDirectory();

/// chooseLockDirectory, then the removal of the engine's trace files that killed processes left
/// there and of their private copies of the classification. Call before the first attach.
void ensureLockDirectory();

/// Removes the user's "fb_trace_*" files of lockDir that no running process holds open; the count.
int removeStaleTraceFiles(const QString& lockDir);

/// Removes the user's private copies (UserFolder::temporary) in tempDir that killed processes
/// left: those whose process is gone, and those of the older form without a process id that no
/// process holds a file of open; the count.
int removeStalePrivateCopies(const QString& tempDir);

} // namespace ConnectionSettings
