#include "Importer.h"

#include "CsvReader.h"
#include "DatabaseWriter.h"

#include <QFile>

Classification readClassification(const QString& csvFile, const ImportOptions& options)
{
    QFile file(csvFile);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(QStringLiteral("cannot read %1: %2").arg(csvFile, file.errorString()).toStdString());
    const std::vector<SourceEntry> entries = parseEntries(readCsv(file.readAll()));
    checkTree(entries);
    return buildClassification(entries, options.keepWithdrawn);
}

Classification importClassification(const QString& csvFile, const QString& databaseFile, const ImportOptions& options)
{
    Classification classification = readClassification(csvFile, options);
    writeClassifierDatabase(databaseFile, classification.rows);
    return classification;
}
