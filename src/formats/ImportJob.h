#pragma once

#include "FieldMapping.h"
#include "ImportSummary.h"
#include "Progress.h"
#include "TableSource.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

// How far a job on a worker thread has come, and whether the user cancelled it: written by the worker,
// read by the progress window, and the other way round for `cancelled`.
struct JobProgress {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> cancelled{false};

    // For the formats' own loops: records the figures and answers whether to go on.
    ProgressCallback callback()
    {
        return [this](qint64 doneNow, qint64 totalNow) {
            done = doneNow;
            total = totalNow;
            return !cancelled.load();
        };
    }
};

// One import of a file, stored through a connection of its own on the thread that runs it, all or
// nothing, with the importer's duplicate rule.
//
// Which files can be imported, and how, is decided here alone, by the file's ending: a new kind of
// file (another program's database tables …) adds its ending to kindOf() and fileFilters() and, for
// tables, its source to openTable().
class ImportJob {
public:
    enum Kind { Unknown, VCard, Table, Database };  // Database: an Access file, one of its tables at a time
    static Kind kindOf(const QString& path);
    // For the file dialog: every importable kind first, then each kind on its own.
    static QStringList fileFilters();
    // The rows of a table file, or of the table of that name in an Access database, for the mapping
    // window and then the import. Throws FormatError.
    static std::unique_ptr<TableSource> openTable(const QString& path, const QString& table = QString());

    static ImportJob vCards(const QString& path);
    static ImportJob table(std::shared_ptr<TableSource> source, const FieldMapping& mapping);

    void setImportDuplicates(bool importDuplicates) { m_importDuplicates = importDuplicates; }
    bool importDuplicates() const { return m_importDuplicates; }
    // A card or row that cannot be read becomes a warning and the rest is imported, instead of the
    // FormatError ending the import with nothing stored.
    void setGoodRecordsOnly(bool goodOnly) { m_goodOnly = goodOnly; }
    bool goodRecordsOnly() const { return m_goodOnly; }
    // Reads and checks the whole file, storing nothing: the summary tells how many contacts an
    // import would store and how many are there already.
    void setDryRun(bool dryRun) { m_dryRun = dryRun; }
    Kind kind() const { return m_kind; }

    // Opens its connection, reads and stores everything, commits. Cancelled (progress.cancelled set
    // before the last contact is stored): nothing stored, summary.cancelled. Throws FormatError (a broken card
    // or row without setGoodRecordsOnly) or DataError, with nothing stored.
    ImportSummary run(JobProgress& progress);

private:
    ImportJob() = default;

    Kind m_kind = Unknown;
    QString m_path;
    std::shared_ptr<TableSource> m_source;
    FieldMapping m_mapping;
    bool m_importDuplicates = false;
    bool m_goodOnly = false;
    bool m_dryRun = false;
};
