/*
 * Reads the published CSV into a Classification and writes it to the database, from one file path
 * to the output. readClassification goes through readCsv, parseEntries, checkTree and
 * buildClassification in that order, then finds the newest record date. editionOf needs that
 * result, because the edition date falls back on it. importClassification runs the two, then hands
 * the rows and the edition record to writeClassifierDatabase.
 */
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
    Classification classification = buildClassification(entries, options.keepWithdrawn);
    // The newest date comes from every entry, withdrawn ones left out of the rows included;
    // undated entries are skipped, and the date stays invalid when no entry has one.
    for (const SourceEntry& entry : entries)
        if (entry.date.isValid() && (!classification.newestDate.isValid() || entry.date > classification.newestDate))
            classification.newestDate = entry.date;
    return classification;
}

Edition editionOf(const QString& csvFile, const Classification& classification, const ImportOptions& options)
{
    Edition edition = options.edition;
    // The file name fills only the parts the options left empty, so what the command line gives
    // always wins.
    if (const std::optional<Edition> named = Edition::fromFileName(csvFile)) {
        if (edition.oid.isEmpty())
            edition.oid = named->oid;
        if (edition.version.isEmpty())
            edition.version = named->version;
    }
    if (!edition.date.isValid())
        edition.date = classification.newestDate;
    return edition;
}

Classification importClassification(const QString& csvFile, const QString& databaseFile, const ImportOptions& options)
{
    Classification classification = readClassification(csvFile, options);
    const Edition edition = editionOf(csvFile, classification, options);
    // With no version known the description is empty, and the writer then records no comment at
    // all.
    writeClassifierDatabase(databaseFile, classification.rows,
                            edition.version.isEmpty() ? QString() : edition.record());
    return classification;
}
