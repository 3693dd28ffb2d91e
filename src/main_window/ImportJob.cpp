/*
 * Describes one contact import and runs it. kindOf and fileFilters sort files by suffix, openTable
 * opens a table from a delimited file or a database, and vCards and table build the job. run opens
 * its own connection and reads records one by one, optionally skipping broken ones. Each record is
 * added to a ContactImporter between begin() and finish(), with progress and cancellation handled
 * through JobProgress. Reading warnings are merged with the importer's.
 */
#include "ImportJob.h"

#include "data/Access1.h"
#include "data/DataError.h"
#include "formats/ContactImporter.h"
#include "formats/CsvSource.h"
#include "formats/FormatError.h"
#include "formats/JetTableSource.h"
#include "formats/VCardReader.h"

#include <QFileInfo>

ImportJob::Kind ImportJob::kindOf(const QString& path)
{
    // The suffix is lowercased, so "Card.VCF" counts as a vCard. Any suffix not listed is Unknown.
    const QString ending = QFileInfo(path).suffix().toLower();
    if (ending == QLatin1String("vcf") || ending == QLatin1String("vcard"))
        return VCard;
    if (ending == QLatin1String("csv") || ending == QLatin1String("tsv") || ending == QLatin1String("txt"))
        return Table;
    if (ending == QLatin1String("mdb") || ending == QLatin1String("accdb"))
        return Database;
    return Unknown;
}

QStringList ImportJob::fileFilters()
{
    return {QStringLiteral("Contact files (*.vcf *.vcard *.csv *.tsv *.txt *.mdb *.accdb)"),
            QStringLiteral("vCard files (*.vcf *.vcard)"),
            QStringLiteral("CSV and tab-separated files (*.csv *.tsv *.txt)"),
            QStringLiteral("Access databases (*.mdb *.accdb)"), QStringLiteral("All files (*)")};
}

std::unique_ptr<TableSource> ImportJob::openTable(const QString& path, const QString& table)
{
    // Every kind other than Database, Unknown included, opens as a delimited text file.
    if (kindOf(path) != Database)
        return std::make_unique<CsvSource>(CsvSource::fromFile(path));
    try {
        return std::make_unique<JetTableSource>(path, table);
    } catch (const DataError& error) {
        throw FormatError(0, error.description());
    }
}

ImportJob ImportJob::vCards(const QString& path)
{
    ImportJob job;
    job.m_kind = VCard;
    job.m_path = path;
    return job;
}

ImportJob ImportJob::table(std::shared_ptr<TableSource> source, const FieldMapping& mapping)
{
    ImportJob job;
    job.m_kind = Table;
    job.m_source = std::move(source);
    job.m_mapping = mapping;
    return job;
}

namespace {

// Reads the next contact, or, when broken records are to be left out, goes past each broken one with
// a warning. `position` tells whether the reader moved: a reader that cannot get past the fault ends
// the import with it rather than loop.
template <typename Read, typename Position>
bool nextGood(bool goodOnly, ImportWarnings& warnings, Read read, Position position)
{
    // The loop repeats only after a broken record has been skipped with a warning.
    for (;;) {
        const qint64 before = position();
        try {
            return read();
        } catch (const FormatError& error) {
            // If the reader did not move, skipping would hit the same fault forever, so the error
            // ends the import.
            if (!goodOnly || position() == before)
                throw;
            warnings.append({error.line(), QStringLiteral("left out: ") + error.message()});
        }
    }
}

}  // namespace

ImportSummary ImportJob::run(JobProgress& progress)
{
    // The job uses a connection of its own rather than the windows' record sets.
    ConnectionPtr connection = Access1::OpenConnection();
    ContactImporter importer(*connection);
    importer.setImportDuplicates(m_importDuplicates);

    std::unique_ptr<VCardReader> cards;
    if (m_kind == VCard)
        cards = std::make_unique<VCardReader>(VCardReader::fromFile(m_path));
    else
        m_source->rewind();
    const auto done = [&]() -> qint64 { return cards ? cards->progressDone() : m_source->progressDone(); };
    progress.total = cards ? cards->progressTotal() : m_source->progressTotal();

    ImportWarnings warnings;
    ContactRecord record;
    QVariantList row;
    const auto read = [&]() -> bool {
        if (cards) {
            record = ContactRecord();
            return cards->next(record, warnings);
        }
        int line = 0;
        if (!m_source->next(row, line))
            return false;
        // The line number from the source lets mapping warnings point to the row.
        record = m_mapping.record(row, line, warnings);
        return true;
    };

    importer.begin();
    // The importer rolls back whatever throws out of here when it goes.
    while (!progress.cancelled && nextGood(m_goodOnly, warnings, read, done)) {
        importer.add(record);
        progress.done = done();
    }
    // A cancelled import returns only the cancelled flag; its warnings and notes are dropped.
    if (progress.cancelled) {
        importer.cancel();
        ImportSummary summary;
        summary.cancelled = true;
        return summary;
    }
    ImportSummary summary = importer.finish();
    // Reading warnings come before the importer's own.
    summary.warnings = warnings + summary.warnings;
    // Only table jobs have a source, so vCard imports add no source notes.
    if (m_source)
        summary.notes = m_source->notes() + summary.notes;
    return summary;
}
