// Searches the classification from the command line the way the program's search box does.
#include "ClassifierConnection.h"
#include "ClassifierIndex.h"
#include "ClassifierLoader.h"
#include "ClientThreads.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "DbError.h"
#include "SearchAnswer.h"
#include "SearchExplanation.h"
#include "SearchService.h"
#include "SearchSetup.h"
#include "SearchWording.h"
#include "SiteSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

enum ExitCode { Found = 0, NothingFound = 1, Failure = 2 };

// Standard output could not be written (the disk full, the reader gone, the stream closed): no
// answer reaches anyone, so the run ends.
struct OutputError
{
    int error; // errno
};

const char usageText[] =
    "usage: mkb10-search [--db <database>] [--limit N] [--verbose] [--json [--explain]] <query...>\n"
    "       mkb10-search [options] -      (queries from standard input, one a line)\n"
    "       mkb10-search [--db <database>] --version\n"
    "       mkb10-search [--db <database>] [--json] --changed-since YYYY-MM-DD\n"
    "Prints the entries of the MKB-10 classification that the program's search finds for the\n"
    "query (its words joined with blanks), in the order the program lists them, one a line:\n"
    "code, blank, name.\n"
    "  --db <database>  the database to open (a file, or host:file); by default the one the\n"
    "                   program opens: the one the settings name (~/.config/zemrion-mkb10/\n"
    "                   connection.conf over /etc/zemrion-mkb10/connection.conf), else\n"
    "                   DB/MKB10.GDB beside this executable; then that file through the\n"
    "                   Firebird server on this machine\n"
    "  --version        print the tool's version, the database it reads, with which login, and\n"
    "                   the classification's edition there\n"
    "  --limit N        print at most N entries\n"
    "  --verbose        also print on standard error how the entries were found, and why each\n"
    "                   stands where it does: the features and weights that made its relevance,\n"
    "                   what placed it, and whether the first line is sure\n"
    "  --json           print one JSON object a query instead: the query, the notes, whether\n"
    "                   the first line is sure (\"sure\", and \"unsure\": why not) and the\n"
    "                   entries, each with its code, name, stage, matched words and whether\n"
    "                   it has subdivisions\n"
    "  --explain        with --json: each entry also \"explain\": its relevance, the features\n"
    "                   and weights that made it, and what placed it; the answer \"doubt\"\n"
    "  --changed-since YYYY-MM-DD\n"
    "                   list the entries added, renamed or withdrawn on or after that day,\n"
    "                   newest first, one a line: date, code with its mark, name, and\n"
    "                   \"(исключён)\" for a withdrawn one (with --json one object: since,\n"
    "                   found, entries with code, name, date, withdrawn, mark, the edition and\n"
    "                   the source);\n"
    "                   a database imported before the change dates were kept says so on\n"
    "                   standard error and exits 2: import the classification again\n"
    "  -                read the queries from standard input, one a line, and answer each in\n"
    "                   turn (plain output: an empty line after each answer)\n"
    "Exit status: 0 when something is found (for several queries: for at least one), 1 when\n"
    "nothing is, 2 on an error: bad arguments, a database that cannot be opened, standard output\n"
    "that cannot be written (the queries still to answer are left), or a query shorter than 3\n"
    "characters once the characters ' \" ? % and the blanks at its ends are left out (for several\n"
    "queries, that query's answer says so and the others go on).\n";

// Writes and flushes, so that each answer is out, or known lost, before the next is worked out.
// Throws OutputError when standard output takes no more; standard error has no one else to tell.
void put(FILE* stream, const QByteArray& text)
{
    const bool written = std::fputs(text.constData(), stream) >= 0 && std::fflush(stream) == 0;
    if (!written && stream == stdout)
        throw OutputError{errno};
}

void print(FILE* stream, const QString& text)
{
    put(stream, (text + u'\n').toUtf8());
}

int usage(const QString& problem)
{
    print(stderr, QStringLiteral("mkb10-search: ") + problem);
    put(stderr, usageText);
    return Failure;
}

// A standard stream closed by whoever started the tool would be handed to the next file opened
// (the database, the terms index), and what is written to the stream would land in that file:
// each closed one is held open on /dev/null instead. False when standard output was closed.
bool holdStandardStreams()
{
    bool outputOpen = true;
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        outputOpen = outputOpen && fd != STDOUT_FILENO;
        const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    return outputOpen;
}

struct Options
{
    std::optional<QString> database;
    int limit = -1;
    bool verbose = false;
    bool json = false;
    bool explain = false;
    bool fromInput = false;
    bool version = false;
    std::optional<QDate> changedSince;
    QString query;
};

// Nothing when the arguments are wrong; problem says why (empty for --help).
std::optional<Options> parse(const QStringList& arguments, QString& problem)
{
    QCommandLineParser parser;
    const QCommandLineOption db(QStringLiteral("db"), QString(), QStringLiteral("database"));
    const QCommandLineOption limit(QStringLiteral("limit"), QString(), QStringLiteral("N"));
    const QCommandLineOption verbose(QStringLiteral("verbose"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption explain(QStringLiteral("explain"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption changedSince(QStringLiteral("changed-since"), QString(), QStringLiteral("date"));
    parser.addOptions({db, limit, verbose, json, explain, help, version, changedSince});
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            problem = QStringLiteral("unknown option --%1").arg(unknown.first());
        else if (arguments.last() == u"--db" || arguments.last() == u"--limit" ||
                 arguments.last() == u"--changed-since")
            problem = arguments.last() + QStringLiteral(" needs a value");
        else
            problem = parser.errorText();
        return std::nullopt;
    }
    if (parser.isSet(help)) {
        problem = QString();
        return std::nullopt;
    }
    Options options;
    if (parser.isSet(db))
        options.database = parser.value(db);
    if (parser.isSet(limit)) {
        bool ok = false;
        options.limit = parser.value(limit).toInt(&ok);
        if (!ok || options.limit < 0) {
            problem = QStringLiteral("--limit needs a number of entries, not \"%1\"").arg(parser.value(limit));
            return std::nullopt;
        }
    }
    options.verbose = parser.isSet(verbose);
    options.json = parser.isSet(json);
    options.explain = parser.isSet(explain);
    options.version = parser.isSet(version);
    const QStringList words = parser.positionalArguments();
    if (parser.isSet(changedSince)) {
        const QDate day = QDate::fromString(parser.value(changedSince), Qt::ISODate);
        if (!day.isValid()) {
            problem =
                QStringLiteral("--changed-since needs a date YYYY-MM-DD, not \"%1\"").arg(parser.value(changedSince));
            return std::nullopt;
        }
        if (!words.isEmpty() || options.version) {
            problem = QStringLiteral("--changed-since takes no query");
            return std::nullopt;
        }
        options.changedSince = day;
        return options;
    }
    if (options.version) {
        if (words.isEmpty())
            return options;
        problem = QStringLiteral("--version takes no query");
        return std::nullopt;
    }
    if (words.isEmpty()) {
        problem = QStringLiteral("no query");
        return std::nullopt;
    }
    options.fromInput = words == QStringList{QStringLiteral("-")};
    options.query = words.join(u' ');
    return options;
}

// Opens the database the options name, or the program's own; its name as opened (not that of a
// copy attached for it), or nothing when it cannot. fallback: the settings' database was away and
// the program's own file answers instead.
std::optional<QString> connect(Database& database, const Options& options, const QString& executableDir,
                               std::optional<ClassifierConnection::Fallback>& fallback)
{
    QStringList notes;
    try {
        QString opened;
        if (options.database) {
            ClassifierConnection::connectTo(database, *options.database, &notes);
            opened = *options.database;
        } else {
            opened = ClassifierConnection::connect(database, {}, executableDir, &notes, &fallback);
        }
        for (const QString& note : notes)
            print(stderr, QStringLiteral("mkb10-search: %1").arg(note));
        return opened;
    } catch (const DbError& e) {
        // What was wrong with the settings may be why.
        for (const QString& note : notes)
            print(stderr, QStringLiteral("mkb10-search: %1").arg(note));
        const QString cause = ClassifierConnection::heldByAnotherProcess(e);
        print(stderr, QStringLiteral("mkb10-search: cannot open the database %1: %2%3")
                          .arg(database.databaseName(),
                               cause.isEmpty() || e.message().startsWith(cause) ? QString() : cause + u' ',
                               ConnectionSettings::withoutPassword(e.message())));
        return std::nullopt;
    }
}

// What --version says once the database is open: the database as opened, the settings file that
// chose it (none when --db did or the settings' database could not be opened), the login used and
// the edition there.
void printVersion(const Database& database, const QString& opened, bool givenDatabase,
                  const std::optional<Edition>& edition)
{
    const SiteSettings::Site site = SiteSettings::read();
    print(stdout, QStringLiteral("database: %1").arg(opened));
    if (!givenDatabase && !site.databaseFrom.isEmpty() && opened == site.database)
        print(stdout, QStringLiteral("settings: %1").arg(site.databaseFrom));
    print(stdout, QStringLiteral("login: %1").arg(database.params().userName));
    print(stdout, QStringLiteral("edition: %1").arg(Edition::describe(edition)));
}

// Answers one query; the exit code it would end with alone.
int answer(const SearchService& service, Database& database, const Options& options, const QString& query,
           const std::optional<Edition>& edition, const QJsonObject& source)
{
    const SearchService::Result result = service.run(database, query);
    if (result.tooShort) {
        if (options.json)
            print(stdout, SearchAnswer::tooShortJson(query));
        else
            print(stderr, QStringLiteral("Пожалуйста, конкретизируйте поиск"));
        return Failure;
    }
    if (options.json)
        print(stdout, SearchAnswer::json(query, result.outcome, *service.engine(), options.limit, edition, source,
                                         options.explain));
    else
        for (const QString& line : SearchAnswer::lines(result.outcome, *service.engine(), options.limit))
            print(stdout, line);
    if (options.verbose) {
        print(stderr, SearchWording::description(result.outcome));
        for (const QString& line : SearchExplanation::lines(result.outcome, *service.engine(), options.limit))
            print(stderr, line);
    }
    return result.outcome.hits.empty() ? NothingFound : Found;
}

// The entries changed since the day the options give; the exit code.
int listChanges(const ClassifierRows& rows, const Options& options, const std::optional<Edition>& edition,
                const QJsonObject& source)
{
    // Imported before the change dates were kept: no list rather than an empty one.
    if (!ClassificationChanges::dated(rows)) {
        print(stderr, QStringLiteral("mkb10-search: ") + ClassificationChanges::undatedText());
        return Failure;
    }
    const std::vector<ClassificationChanges::Change> changes =
        ClassificationChanges::since(rows, *options.changedSince);
    if (options.json)
        print(stdout, SearchAnswer::changesJson(*options.changedSince, changes, edition, source));
    else
        for (const ClassificationChanges::Change& change : changes)
            print(stdout, ClassificationChanges::line(change));
    return changes.empty() ? NothingFound : Found;
}

// The tool's work; the exit code.
int run(const QCoreApplication& app)
{
    QString problem;
    const std::optional<Options> options = parse(app.arguments(), problem);
    if (!options) {
        if (problem.isEmpty()) {
            put(stdout, usageText);
            return Found;
        }
        return usage(problem);
    }
    if (!options->version && !options->changedSince && !options->fromInput && !SearchService::accepts(options->query)) {
        if (options->json)
            print(stdout, SearchAnswer::tooShortJson(options->query));
        print(stderr, QStringLiteral("Пожалуйста, конкретизируйте поиск"));
        return Failure;
    }

    // The tool's own version first: said even when no database opens.
    if (options->version)
        print(stdout, QStringLiteral("mkb10-search %1").arg(QStringLiteral(MKB10_VERSION)));
    const QString executableDir = QCoreApplication::applicationDirPath();
    ConnectionSettings::ensureLockDirectory();
    Database database(ConnectionSettings::classifierParams());
    std::optional<ClassifierConnection::Fallback> fallback;
    const std::optional<QString> opened = connect(database, *options, executableDir, fallback);
    if (!opened) {
        // An attach given up on may still wait for the server: the client's exit handlers would too.
        ClientThreads::exitNowIfRunning(Failure);
        return Failure;
    }

    const std::optional<Edition> edition = Edition::read(database);
    const QJsonObject source = SearchAnswer::sourceJson(*opened, fallback);
    if (options->version) {
        printVersion(database, *opened, options->database.has_value(), edition);
        return Found;
    }
    try {
        if (options->changedSince)
            return listChanges(*ClassifierLoader::load(database), *options, edition, source);
        const auto index = std::make_shared<const ClassifierIndex>(ClassifierLoader::load(database));
        SearchSetup::Prepared search = SearchSetup::prepare(index, executableDir);
        for (const QString& warning : search.warnings)
            print(stderr, QStringLiteral("mkb10-search: warning: ") + warning);
        const SearchService service(std::move(search.engine));
        if (!options->fromInput)
            return answer(service, database, *options, options->query, edition, source);

        // The engine is built once; each line of the input is a query of its own.
        QTextStream input(stdin);
        input.setEncoding(QStringConverter::Utf8);
        bool anyFound = false;
        QString line;
        while (input.readLineInto(&line)) {
            if (line.trimmed().isEmpty())
                continue;
            anyFound = answer(service, database, *options, line, edition, source) == Found || anyFound;
            if (!options->json)
                print(stdout, QString());
        }
        return anyFound ? Found : NothingFound;
    } catch (const DbError& e) {
        print(stderr, QStringLiteral("mkb10-search: %1: %2")
                          .arg(database.databaseName(), ConnectionSettings::withoutPassword(e.message())));
    } catch (const BindingError& e) {
        print(stderr, QStringLiteral("mkb10-search: %1: %2").arg(database.databaseName(), QString::fromUtf8(e.what())));
    } catch (const std::exception& e) {
        // The search cannot be made ready (no stemmer on this machine, no memory).
        print(stderr, QStringLiteral("mkb10-search: %1").arg(QString::fromUtf8(e.what())));
    }
    return Failure;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool outputOpen = holdStandardStreams();
    QCoreApplication app(argc, argv);
    try {
        if (!outputOpen)
            throw OutputError{EBADF};
        return run(app);
    } catch (const OutputError& e) {
        print(stderr, QStringLiteral("mkb10-search: cannot write to standard output: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(e.error))));
    }
    return Failure;
}
