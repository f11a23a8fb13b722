#pragma once

#include <QDate>
#include <QString>

#include <optional>

class Database;

// Which edition of the published classification a database holds: the registry identifier (OID),
// the version and the date, as the importer records them in the database's description.
struct Edition
{
    QString oid;
    QString version;
    QDate date;

    // The description's form: "OID=…;VERSION=…;DATE=YYYY-MM-DD" (each part only when known).
    QString record() const;
    // Whether the record holds the OID and the version as they are: letters, digits, ".", "_", "-".
    bool recordable() const;
    // Nothing when text is not such a record or names no version.
    static std::optional<Edition> fromRecord(const QString& text);
    // OID and version from a published file's name, "<OID>_<version>.csv"; nothing for another name.
    static std::optional<Edition> fromFileName(const QString& fileName);

    // What the database holds, read from its description; nothing for a database without the record
    // or one whose description cannot be read.
    static std::optional<Edition> read(Database& database);

    // For the status line and the about box: "МКБ-10, редакция 2.27 от 07.04.2021", or with no
    // edition, "МКБ-10, редакция неизвестна".
    static QString describe(const std::optional<Edition>& edition);
};
