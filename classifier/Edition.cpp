/*
 * Stores, parses and shows which edition of the classification a database holds. record() writes
 * the edition as "KEY=value" parts joined by ";", and fromRecord() reads that form back strictly.
 * fromFileName() takes the edition from a published file's name instead. read() reads the record
 * from the database's description, and describe() turns the outcome into the text shown to the
 * user.
 */
#include "Edition.h"

#include "Database.h"
#include "DbError.h"
#include "ResultSet.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr const char* dateForm = "yyyy-MM-dd";

// The parts a record may hold: letters, digits and the punctuation of identifiers and versions.
bool plain(const QString& value)
{
    // Allows 1 to 64 characters from the listed set, so an empty value also fails.
    static const QRegularExpression allowed(QStringLiteral("^[0-9A-Za-z._-]{1,64}$"));
    return allowed.match(value).hasMatch();
}

} // namespace

QString Edition::record() const
{
    QStringList parts;
    if (!oid.isEmpty())
        parts << QStringLiteral("OID=") + oid;
    if (!version.isEmpty())
        parts << QStringLiteral("VERSION=") + version;
    if (date.isValid())
        parts << QStringLiteral("DATE=") + date.toString(QLatin1String(dateForm));
    return parts.join(u';');
}

bool Edition::recordable() const
{
    return (oid.isEmpty() || plain(oid)) && (version.isEmpty() || plain(version));
}

std::optional<Edition> Edition::fromRecord(const QString& text)
{
    Edition edition;
    // Empty parts, as from a trailing ";", are skipped. A key that repeats keeps its last value.
    for (const QString& part : text.trimmed().split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(u'=');
        // A part with no "=" or an empty key makes the whole record invalid.
        if (equals <= 0)
            return std::nullopt;
        const QString key = part.left(equals).trimmed();
        const QString value = part.mid(equals + 1).trimmed();
        // The date is checked by parsing it in the record's own form, not against the allowed
        // characters.
        if (key == QLatin1String("DATE")) {
            edition.date = QDate::fromString(value, QLatin1String(dateForm));
            if (!edition.date.isValid())
                return std::nullopt;
        } else if (!plain(value)) {
            return std::nullopt;
        } else if (key == QLatin1String("OID")) {
            edition.oid = value;
        } else if (key == QLatin1String("VERSION")) {
            edition.version = value;
        } else {
            // An unknown key rejects the record rather than being ignored.
            return std::nullopt;
        }
    }
    // A record without a version is not taken as an edition, even when it holds an OID or a date.
    if (edition.version.isEmpty())
        return std::nullopt;
    return edition;
}

std::optional<Edition> Edition::fromFileName(const QString& fileName)
{
    // The OID needs at least one dot and the version may be bare digits. "1.2.3_2.27.csv" gives
    // OID "1.2.3" and version "2.27", and ".CSV" matches too.
    static const QRegularExpression published(QStringLiteral("^([0-9]+(?:\\.[0-9]+)+)_([0-9]+(?:\\.[0-9]+)*)\\.csv$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // The folders are stripped, so only the name itself must match.
    const QRegularExpressionMatch match = published.match(QFileInfo(fileName).fileName());
    if (!match.hasMatch())
        return std::nullopt;
    return Edition{match.captured(1), match.captured(2), {}};
}

std::optional<Edition> Edition::read(Database& database)
{
    // The description is readable by every login, the reading one included. One that cannot be
    // read leaves the edition unknown: the classification itself is in.
    try {
        const ResultSet rows =
            database.query(QStringLiteral("select cast(RDB$DESCRIPTION as varchar(1000)) from RDB$DATABASE"));
        // Any other shape of result is treated like a missing record.
        if (rows.rowCount() == 1 && rows.columnCount() == 1)
            return fromRecord(rows.value(0, 0).toString());
    } catch (const DbError&) {
    }
    return std::nullopt;
}

QString Edition::describe(const std::optional<Edition>& edition)
{
    if (!edition)
        return QStringLiteral("МКБ-10, редакция неизвестна");
    QString text = QStringLiteral("МКБ-10, редакция ") + edition->version;
    if (edition->date.isValid())
        text += QStringLiteral(" от ") + edition->date.toString(QStringLiteral("dd.MM.yyyy"));
    return text;
}
