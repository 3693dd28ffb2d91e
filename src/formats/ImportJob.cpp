/*
 * Decides from a file's ending how it is imported, opens table sources, and runs one import
 * through a ContactImporter on a connection that run() opens itself. vCards go straight to the
 * importer. Table rows come either from the source directly or through GoodRows, which, when only
 * good records are wanted, turns an unreadable row into a warning. After a table import, run()
 * adds notes naming the unmapped columns and the rows left out, and merges the left-out warnings
 * into the summary in line order.
 */
#include "ImportJob.h"

#include "ContactImporter.h"
#include "FormatError.h"
#include "data/DataError.h"
#include "database/Access1.h"
#include "formats/csv/CsvSource.h"
#include "formats/jet/JetTableSource.h"
#include "formats/vcard/VCardReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

ImportJob::Kind ImportJob::kindOf(const QString& path)
{
    // The suffix is the text after the last dot, lowercased so that "Contacts.VCF" also matches. A
    // name without a dot gives an empty suffix and so Unknown.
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
    return {QCoreApplication::translate("ImportJob", "Contact files (*.vcf *.vcard *.csv *.tsv *.txt *.mdb *.accdb)"),
            QCoreApplication::translate("ImportJob", "vCard files (*.vcf *.vcard)"),
            QCoreApplication::translate("ImportJob", "CSV and tab-separated files (*.csv *.tsv *.txt)"),
            QCoreApplication::translate("ImportJob", "Access databases (*.mdb *.accdb)"),
            QCoreApplication::translate("ImportJob", "All files (*)")};
}

std::unique_ptr<TableSource> ImportJob::openTable(const QString& path, const QString& table)
{
    // Every kind but Database is read as a CSV source here, Unknown and VCard included.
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

// The rows of a table that can be read: a row that cannot is left out with a warning naming its line.
// A source that cannot get past its fault ends the import with it rather than go round forever.
class GoodRows : public TableSource {
public:
    explicit GoodRows(TableSource& source) : m_source(source) {}

    QStringList columnNames() const override { return m_source.columnNames(); }
    bool next(QVariantList& row, int& line) override
    {
        for (;;) {
            // Progress is taken before each attempt. If a failed next() leaves it unchanged, the
            // source is stuck at the same fault and the error is rethrown.
            const qint64 before = m_source.progressDone();
            try {
                return m_source.next(row, line);
            } catch (const FormatError& error) {
                // A whole-file fault is rethrown as well, since no later row could be read.
                if (error.wholeFile() || m_source.progressDone() == before)
                    throw;
                m_leftOut.append({error.line(), error.message() + QCoreApplication::translate(
                                                                      "ImportJob", " The row was left out.")});
            }
        }
    }
    void rewind() override
    {
        m_source.rewind();
        // Clearing the left-out rows keeps a second pass from counting the same rows twice.
        m_leftOut.clear();
    }
    QStringList notes() const override { return m_source.notes(); }
    QStringList warnings() const override { return m_source.warnings(); }
    qint64 progressDone() const override { return m_source.progressDone(); }
    qint64 progressTotal() const override { return m_source.progressTotal(); }

    const ImportWarnings& leftOut() const { return m_leftOut; }

private:
    TableSource& m_source;
    ImportWarnings m_leftOut;
};

}  // namespace

ImportSummary ImportJob::run(JobProgress& progress)
{
    ConnectionPtr connection = Access1::OpenConnection();
    ContactImporter importer(*connection);
    importer.setImportDuplicates(m_importDuplicates);
    importer.setDryRun(m_dryRun);
    if (m_kind == VCard) {
        VCardReader reader = VCardReader::fromFile(QDir::toNativeSeparators(m_path));
        return importer.importVCards(reader, m_goodOnly, progress.callback());
    }
    // GoodRows is built even when m_goodOnly is false. It then reads nothing, its leftOut() stays
    // empty, and run() returns at the check on leftOut() below.
    GoodRows rows(*m_source);
    ImportSummary summary = m_goodOnly ? importer.importTable(rows, m_mapping, progress.callback())
                                       : importer.importTable(*m_source, m_mapping, progress.callback());
    // What the file held that went nowhere is named, not passed over.
    if (const QStringList left = m_mapping.unimportedColumns(); !left.isEmpty() && !summary.cancelled) {
        // With 15 unimported columns, the note names the first 12 and then adds " and 3 more".
        constexpr qsizetype named = 12;
        QString note = QCoreApplication::translate("ImportJob", "Columns not imported: ") +
                       left.mid(0, named).join(QStringLiteral(", "));
        if (left.size() > named)
            note += QCoreApplication::translate("ImportJob", " and %1 more").arg(left.size() - named);
        summary.notes.append(note + u'.');
    }
    // A cancelled import gets neither the left-out warnings nor the note about them, just as it
    // gets no note on unimported columns.
    if (summary.cancelled || rows.leftOut().isEmpty())
        return summary;
    summary.warnings += rows.leftOut();
    // The sort is stable, so warnings on the same line keep their order. The left-out rows fall in
    // among the importer's warnings by line.
    std::stable_sort(summary.warnings.begin(), summary.warnings.end(),
                     [](const ImportWarning& a, const ImportWarning& b) { return a.line < b.line; });
    const qsizetype leftOut = rows.leftOut().size();
    // One row has its own sentence. Any other count uses the %n plural form, so translations can
    // inflect it.
    summary.notes.append(leftOut == 1
                             ? QCoreApplication::translate("ImportJob", "1 row could not be read and was left out.")
                             : QCoreApplication::translate("ImportJob", "%n rows could not be read and were left out.",
                                                           nullptr, int(leftOut)));
    return summary;
}
