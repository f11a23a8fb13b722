/*
 * Turns the command line into ImportOptions, runs the import and reports the outcome. Options are
 * taken out of the argument list first; exactly two positional arguments must remain, the CSV and
 * the output database. On success it prints a note for each entry whose text was folded, then the
 * counts. Errors are printed naming the file at fault. It exits with 2 for bad usage, 1 for
 * failure, 0 for success, or ends by the signal itself when interrupted.
 */
#include "DatabaseWriter.h"
#include "DbError.h"
#include "Importer.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>

#include <csignal>
#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: mkb10-import [--keep-withdrawn] [--edition-oid OID] [--edition-version V]\n"
               "                    [--edition-date DD.MM.YYYY] <official.csv> <output database>\n"
               "Builds the classifier database from the published MKB-10 reference (CSV) and records\n"
               "its edition in it: by default the OID and the version from the published file's name\n"
               "(<OID>_<version>.csv) and the date of its newest record; none when no version is known.\n",
               stderr);
    return 2;
}

// Takes the value of option from args (removing both); false when it is given without a value.
bool takeValue(QStringList& args, const QString& option, QString& value)
{
    // Only the first occurrence is taken; a repeated option stays in args and then fails the count
    // of two positional arguments in main.
    const qsizetype at = args.indexOf(option);
    if (at < 0)
        return true;
    if (at + 1 >= args.size())
        return false;
    // The value is taken before the option so that index at still points at the option when it is
    // removed.
    value = args.takeAt(at + 1);
    args.removeAt(at);
    return true;
}

// The edition's parts the arguments give; false when one is malformed.
bool takeEdition(QStringList& args, Edition& edition)
{
    QString date;
    if (!takeValue(args, QStringLiteral("--edition-oid"), edition.oid) ||
        !takeValue(args, QStringLiteral("--edition-version"), edition.version) ||
        !takeValue(args, QStringLiteral("--edition-date"), date))
        return false;
    if (!date.isEmpty()) {
        // The ISO form is accepted as the second choice; a date that fits neither form is refused
        // as malformed.
        edition.date = QDate::fromString(date, QStringLiteral("dd.MM.yyyy"));
        if (!edition.date.isValid())
            edition.date = QDate::fromString(date, Qt::ISODate);
        if (!edition.date.isValid())
            return false;
    }
    return edition.recordable();
}

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    ImportOptions options;
    // removeAll drops every copy, so repeating this flag is harmless.
    if (args.removeAll(QStringLiteral("--keep-withdrawn")) > 0)
        options.keepWithdrawn = true;
    if (!takeEdition(args, options.edition))
        return usage();
    // A first argument still starting with '-' is an option this program does not know.
    if (args.size() != 2 || args.first().startsWith(u'-'))
        return usage();
    try {
        const Classification result = importClassification(args[0], args[1], options);
        for (const FoldedEntry& f : result.folded)
            print(stderr, QStringLiteral("note: ID %1 (%2): characters outside Windows-1251 replaced: \"%3\"")
                              .arg(f.id)
                              .arg(f.code, f.folded));
        print(stdout, QStringLiteral("%1: %2 entries written, %3 withdrawn left out")
                          .arg(args[1])
                          .arg(result.rows.size())
                          .arg(result.withdrawnSkipped));
        return 0;
    } catch (const Interrupted& e) {
        print(stderr, QStringLiteral("mkb10-import: %1: %2").arg(args[1], QString::fromUtf8(e.what())));
        // Ends as the signal would have, without the database engine's teardown at exit, which
        // can crash after an interrupted build.
        std::signal(e.signal(), SIG_DFL);
        std::raise(e.signal());
    } catch (const OutputError& e) {
        print(stderr, QStringLiteral("mkb10-import: %1: %2").arg(args[1], QString::fromUtf8(e.what())));
    } catch (const ImportError& e) {
        // Other import errors come from reading the CSV, so they name the input file; output and
        // database errors name the output.
        print(stderr, QStringLiteral("mkb10-import: %1: %2").arg(args[0], QString::fromUtf8(e.what())));
    } catch (const DbError& e) {
        print(stderr, QStringLiteral("mkb10-import: %1: %2").arg(args[1], e.message()));
    }
    return 1;
}
