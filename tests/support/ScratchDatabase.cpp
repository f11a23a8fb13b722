/*
 * Builds throwaway classifier databases for tests inside a QTemporaryDir. prepare() checks that
 * the directory exists, opens its permissions up and creates the folders the file needs. It must
 * run before anything is written there. The constructors then either write the rows directly or
 * import CSV text through a temporary file.
 */
#include "ScratchDatabase.h"

#include "DatabaseWriter.h"
#include "Importer.h"

#include <QDir>
#include <QFile>

namespace {
void openUp(const QString& dir)
{
    // Gives the owner full rights and everyone else read and traverse rights (0755), so the
    // server's own user can reach the file.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                   QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

QString prepare(const QTemporaryDir& dir, const QString& relativePath)
{
    if (!dir.isValid())
        throw std::runtime_error("cannot create a temporary directory");
    openUp(dir.path());
    const QString path = dir.filePath(relativePath);
    // A relative path such as "DB/MKB10.GDB" needs its folder created and opened up as well;
    // opening up the temporary directory alone is not enough.
    const QString parent = QFileInfo(path).absolutePath();
    QDir().mkpath(parent);
    openUp(parent);
    return path;
}
} // namespace

ScratchDatabase::ScratchDatabase(const std::vector<TableRow>& rows, const QString& relativePath)
{
    m_path = prepare(m_dir, relativePath);
    writeClassifierDatabase(m_path, rows);
}

ScratchDatabase::ScratchDatabase(const QByteArray& csv)
{
    // The CSV file is written at the directory's top level, beside the database's folder. It is
    // removed together with the directory.
    m_path = prepare(m_dir, QStringLiteral("DB/MKB10.GDB"));
    const QString csvPath = m_dir.filePath(QStringLiteral("source.csv"));
    QFile file(csvPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size())
        throw std::runtime_error("cannot write the fixture");
    file.close();
    importClassification(csvPath, m_path);
}

QByteArray csvHeader()
{
    return "ID;REC_CODE;MKB_CODE;MKB_NAME;ID_PARENT;ADDL_CODE;ACTUAL;DATE\n";
}
