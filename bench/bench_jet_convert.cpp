// Converting the earlier version's database (Contact Types, Contacts, Calls) through a generated
// source, at 10k, 100k and 1M calls (a tenth as many contacts), against the cheapest raw way to
// store the same rows: prepared inserts of ready values through the SQLite C API, no lookups, no
// checks, one transaction.
#include "data/Schema.h"
#include "formats/LegacyConversion.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const QStringList kCallColumns = {"CallID", "ContactID", "CallDate", "CallTime", "Subject", "Notes"};
constexpr int kTypes = 10;

// Rows made on demand, as a Jet file's would be read: values of the kinds the reader gives.
class GeneratedCursor : public TableCursor {
public:
    GeneratedCursor(int table, qint64 rows, qint64 contacts) : m_table(table), m_rows(rows), m_contacts(contacts) {}
    QStringList columnNames() const override
    {
        if (m_table == 0)
            return {"ContactTypeID", "ContactType"};
        return m_table == 1 ? Schema::ContactColumns() : kCallColumns;
    }
    bool next(QVariantList& row) override
    {
        if (m_next >= m_rows)
            return false;
        const qint64 key = ++m_next;
        if (m_table == 0) {
            row = {key, QStringLiteral("Type %1").arg(key)};
        } else if (m_table == 1) {
            row.resize(Schema::ContactColumns().size());
            for (int i = 0; i < row.size(); ++i)
                row[i] = QStringLiteral("%1 %2").arg(Schema::ContactColumns()[i]).arg(key);
            row[0] = key;
            row[13] = key % kTypes + 1;
            row[19] = QStringLiteral("First line of notes %1\r\nSecond line").arg(key);
            row[24] = QDate(1950, 1, 1).addDays(key % 20000);
        } else {
            row = {
                key,
                (key * 7919) % m_contacts + 1,
                QDate(2000, 1, 1).addDays(key % 9000),
                QTime(8, 0).addSecs(int(key % 36000)),
                QStringLiteral("Subject of call %1").arg(key),
                key % 3 == 0 ? QVariant(QStringLiteral("Call notes %1\r\nwith a second line").arg(key)) : QVariant()};
        }
        return true;
    }
    void rewind() override { m_next = 0; }
    qint64 rowCount() const override { return m_rows; }

private:
    int m_table;
    qint64 m_rows;
    qint64 m_contacts;
    qint64 m_next = 0;
};

class GeneratedDatabase : public TableDatabase {
public:
    GeneratedDatabase(qint64 contacts, qint64 calls) : m_contacts(contacts), m_calls(calls) {}
    QStringList tableNames() const override { return {"Contact Types", "Contacts", "Calls"}; }
    std::unique_ptr<TableCursor> openTable(const QString& name) const override
    {
        if (name == QLatin1String("Contact Types"))
            return std::make_unique<GeneratedCursor>(0, kTypes, m_contacts);
        if (name == QLatin1String("Contacts"))
            return std::make_unique<GeneratedCursor>(1, m_contacts, m_contacts);
        return std::make_unique<GeneratedCursor>(2, m_calls, m_contacts);
    }

private:
    qint64 m_contacts;
    qint64 m_calls;
};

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

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("Converting the earlier version's database through a generated source (seconds)\n");
    std::printf("%10s %10s %12s %12s %14s\n", "contacts", "calls", "conversion", "raw inserts", "progress calls");
    for (const qint64 calls : {10000LL, 100000LL, 1000000LL}) {
        const qint64 contacts = calls / 10;
        const GeneratedDatabase source(contacts, calls);
        const QString converted = dir.filePath(QStringLiteral("converted-%1.mdb").arg(calls));
        qint64 reports = 0;
        qint64 shown = 0;
        QElapsedTimer timer;
        timer.start();
        const LegacyConversionSummary summary =
            LegacyConversion::Convert(source, converted, [&](const LegacyConversionProgress& progress) {
                ++reports;
                if (progress.done >= shown + 250000) {
                    shown = progress.done;
                    std::fprintf(stderr, "  … %lld of %lld rows\n", progress.done, progress.total);
                }
                return true;
            });
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double rawSeconds = raw(source, dir.filePath(QStringLiteral("raw-%1.mdb").arg(calls)));
        std::printf("%10lld %10lld %12.2f %12.2f %14lld\n", contacts, calls, seconds, rawSeconds, reports);
        if (summary.contacts != contacts || summary.calls != calls)
            std::printf("  unexpected counts: %lld contacts, %lld calls\n", summary.contacts, summary.calls);
        for (const QString& suffix : {QStringLiteral("converted-%1.mdb"), QStringLiteral("raw-%1.mdb")})
            QFile::remove(dir.filePath(suffix.arg(calls)));
    }
    return 0;
}
