// Converting the earlier version's database (Contact Types, Contacts, Calls) through a generated
// source, at 10k, 100k and 1M calls (a tenth as many contacts), against the cheapest raw way to
// store the same rows: prepared inserts of ready values through the SQLite C API, no lookups, no
// checks, one transaction.
#include "database/Schema.h"
#include "formats/LegacyConversion.h"
#include "formats/jet/JetReader.h"
#include "support/GeneratedTables.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    switch (value.typeId()) {
        case QMetaType::LongLong:
            sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::QDate: {
            const QByteArray text = value.toDate().toString(Qt::ISODate).toUtf8();
            sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QTime: {
            const QByteArray text = value.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8();
            sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QString: {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            sqlite3_bind_null(statement, index);
    }
}

// The same rows straight into a new database: what any conversion costs at least.
double raw(const TableDatabase& source, const QString& path)
{
    Schema::CreateDatabase(path, false);
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; DELETE FROM [Contact Types]; BEGIN",
                 nullptr, nullptr, nullptr);
    for (const QString& table : source.tableNames()) {
        std::unique_ptr<TableCursor> cursor = source.openTable(table);
        const QStringList columns = cursor->columnNames();
        const QString sql =
            QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                .arg(table, columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u','));
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
        QVariantList row;
        while (cursor->next(row)) {
            for (int i = 0; i < row.size(); ++i)
                bindValue(statement, i + 1, row[i]);
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return double(timer.nsecsElapsed()) / 1e9;
}

// The conversion of `source` into a new file at `path` (removed again): its seconds; `reports`
// counts the progress calls.
double convert(const TableDatabase& source, const QString& path, qint64 calls, qint64* reports)
{
    qint64 shown = 0;
    QElapsedTimer timer;
    timer.start();
    const LegacyConversionSummary summary =
        LegacyConversion::Convert(source, path, [&](const LegacyConversionProgress& progress) {
            ++*reports;
            if (progress.done >= shown + 250000) {
                shown = progress.done;
                std::fprintf(stderr, "  … %lld of %lld rows\n", progress.done, progress.total);
            }
            return true;
        });
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (summary.contacts != calls / 10 || summary.calls != calls)
        std::printf("  unexpected counts: %lld contacts, %lld calls\n", summary.contacts, summary.calls);
    QFile::remove(path);
    return seconds;
}

}  // namespace

// The conversion in the program's process from the generated tables; the same tables served by a
// reader process as telvarin-jet-reader serves a Jet file's (bench/helpers/GeneratedJetReader.cpp),
// which is what a conversion of a file costs beyond reading it; and the raw inserts.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    JetReaderLimits limits;
    limits.program = QCoreApplication::applicationDirPath() + QStringLiteral("/telvarin-bench-jet-reader");
    std::printf("Converting the earlier version's database through a generated source (seconds)\n");
    std::printf("%10s %10s %12s %14s %8s %12s %14s\n", "contacts", "calls", "in process", "reader process",
                "ratio", "raw inserts", "progress calls");
    for (const qint64 calls : {10000LL, 100000LL, 1000000LL}) {
        const qint64 contacts = calls / 10;
        const GeneratedDatabase source(contacts, calls);
        qint64 reports = 0;
        const double inProcess = convert(source, dir.filePath(QStringLiteral("converted.mdb")), calls, &reports);
        qint64 processReports = 0;
        const double throughReader = convert(JetReader(dir.filePath(QStringLiteral("%1.mdb").arg(calls)), limits),
                                             dir.filePath(QStringLiteral("converted.mdb")), calls, &processReports);
        const double rawSeconds = raw(source, dir.filePath(QStringLiteral("raw.mdb")));
        QFile::remove(dir.filePath(QStringLiteral("raw.mdb")));
        std::printf("%10lld %10lld %12.2f %14.2f %8.2f %12.2f %14lld\n", contacts, calls, inProcess, throughReader,
                    throughReader / inProcess, rawSeconds, reports);
    }
    return 0;
}
