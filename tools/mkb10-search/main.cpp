// Searches the classification from the command line the way the program's search box does.
#include "AbbreviationDictionary.h"
#include "ClassifierConnection.h"
#include "ClassifierLoader.h"
#include "ClassifierIndex.h"
#include "ClassifierSearch.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "DbError.h"
#include "SearchEngine.h"
#include "SearchText.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

enum ExitCode { Found = 0, NothingFound = 1, Failure = 2 };

const char usageText[] =
    "usage: mkb10-search [--db <database>] [--limit N] [--verbose] <query...>\n"
    "Prints the entries of the MKB-10 classification that the program's search finds for the\n"
    "query (its words joined with blanks), in the order the program lists them, one a line:\n"
    "code, blank, name.\n"
    "  --db <database>  the database to open (a file, or host:file); by default the one the\n"
    "                   program opens: DB/MKB10.GDB beside this executable, then the same file\n"
    "                   through the Firebird server on this machine\n"
    "  --limit N        print at most N entries\n"
    "  --verbose        also print on standard error how the entries were found\n"
    "Exit status: 0 when something is found, 1 when nothing is, 2 on an error: bad arguments,\n"
    "a database that cannot be opened, or a query shorter than 3 characters once the characters\n"
    "' \" ? % and the blanks at its ends are left out.\n";

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

int usage(const QString& problem)
{
    print(stderr, QStringLiteral("mkb10-search: ") + problem);
    std::fputs(usageText, stderr);
    return Failure;
}

struct Options
{
    std::optional<QString> database;
    int limit = -1;
    bool verbose = false;
    QString query;
};

// Nothing when the arguments are wrong; problem says why.
std::optional<Options> parse(const QStringList& args, QString& problem)
{
    Options options;
    QStringList words;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"--") {
            words += args.mid(i + 1);
            break;
        }
        if (arg == u"--db" || arg == u"--limit") {
            if (i + 1 >= args.size()) {
                problem = arg + QStringLiteral(" needs a value");
                return std::nullopt;
            }
            const QString value = args[++i];
            if (arg == u"--db") {
                options.database = value;
                continue;
            }
            bool ok = false;
            options.limit = value.toInt(&ok);
            if (!ok || options.limit < 0) {
                problem = QStringLiteral("--limit needs a number of entries, not \"%1\"").arg(value);
                return std::nullopt;
            }
        } else if (arg == u"--verbose") {
            options.verbose = true;
        } else if (arg == u"--help" || arg == u"-h") {
            problem = QString();
            return std::nullopt;
        } else if (arg.startsWith(u"--")) {
            problem = QStringLiteral("unknown option %1").arg(arg);
            return std::nullopt;
        } else {
            words << arg;
        }
    }
    if (words.isEmpty()) {
        problem = QStringLiteral("no query");
        return std::nullopt;
    }
    options.query = words.join(u' ');
    return options;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QString problem;
    const std::optional<Options> options = parse(app.arguments().mid(1), problem);
    if (!options) {
        if (problem.isEmpty()) {
            std::fputs(usageText, stdout);
            return Found;
        }
        return usage(problem);
    }

    const QString cleaned = SearchText::clean(options->query);
    if (!SearchText::isSpecificEnough(cleaned)) {
        print(stderr, QStringLiteral("Пожалуйста, конкретизируйте поиск"));
        return Failure;
    }

    const QString executableDir = QCoreApplication::applicationDirPath();
    ConnectionSettings::ensureLockDirectory();
    Database database(ConnectionSettings::classifierParams());
    try {
        if (options->database) {
            database.setDatabaseName(*options->database);
            database.connect();
        } else {
            ClassifierConnection::connect(database, {}, executableDir);
        }
    } catch (const DbError& e) {
        print(stderr, QStringLiteral("mkb10-search: cannot open the database %1: %2")
                          .arg(database.databaseName(), ConnectionSettings::withoutPassword(e.message())));
        return Failure;
    }

    try {
        const std::shared_ptr<const ClassifierRows> rows = ClassifierLoader::load(database);
        const AbbreviationDictionary abbreviations =
            AbbreviationDictionary::load(AbbreviationDictionary::defaultPath(executableDir));
        for (const QString& warning : abbreviations.warnings())
            print(stderr, QStringLiteral("mkb10-search: warning: ") + warning);
        const SearchEngine engine(*rows, abbreviations);
        const SearchOutcome outcome =
            engine.search(options->query, SearchEngine::idsOf(ClassifierSearch::run(database, cleaned)));
        const std::size_t shown =
            options->limit < 0 ? outcome.hits.size() : std::min(outcome.hits.size(), std::size_t(options->limit));
        for (std::size_t i = 0; i < shown; ++i)
            print(stdout, engine.shownText(outcome.hits[i].row));
        if (options->verbose)
            print(stderr, outcome.description);
        return outcome.hits.empty() ? NothingFound : Found;
    } catch (const DbError& e) {
        print(stderr, QStringLiteral("mkb10-search: %1: %2")
                          .arg(database.databaseName(), ConnectionSettings::withoutPassword(e.message())));
    } catch (const BindingError& e) {
        print(stderr, QStringLiteral("mkb10-search: %1: %2").arg(database.databaseName(), QString::fromUtf8(e.what())));
    }
    return Failure;
}
