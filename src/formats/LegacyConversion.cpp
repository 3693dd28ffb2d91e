/*
 * Turns a database holding the earlier version's Contact Types, Contacts and Calls tables into a
 * new SQLite database of the current schema. Convert checks the target name and the source tables,
 * clears stale work files, has the schema tool create a hidden work file beside the target and
 * locks it. A Converter then copies the tables in one transaction: types, then contacts, then
 * calls, each later table checking its references against keys already stored. The finished file
 * is flushed and renamed into place; any failure or cancellation removes it and its companions.
 */
#include "LegacyConversion.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/ValueConversion.h"
#include "database/Access1.h"
#include "database/Schema.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <cerrno>

namespace {

// Canonical table names; the source's own spelling may differ in letter case and is found through
// sourceName.
const QString kContactTypes = QStringLiteral("Contact Types");
const QString kContacts = QStringLiteral("Contacts");
const QString kCalls = QStringLiteral("Calls");
// Progress is reported at every this many rows of a table, and also at each table's start and end.
constexpr int kProgressEvery = 500;
// Lines of details kept per kind (orphan calls, contacts without type, emptied values): a summary
// names some of each, whatever the others number.
constexpr int kMaxDetails = 100;
// The day nought of Jet's dates: a time of day stored without a date.
const QDate kDayNought(1899, 12, 30);

// Matched without regard to letter case; an empty result means the source has no such table, which
// IsEarlierVersion and Convert treat as not an earlier database.
QString sourceName(const TableDatabase& source, const QString& table)
{
    for (const QString& name : source.tableNames())
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

QString quoted(const QString& name)
{
    // Double quotes around the name, each inner quote doubled: a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(u'"', QLatin1String("\"\"")) + QLatin1Char('"');
}

QString shown(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("(none)");
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    return value.toString();
}

void removeWithCompanions(const QString& path)
{
    // The file with SQLite's journal, WAL and shared-memory companions; a name that does not exist
    // is just not removed, so all four can be tried.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// A file beside `path` that nobody else uses: the database is built there.
QString workPath(const QString& path)
{
    const QFileInfo target(path);
    // A hidden name in the target's own folder, where the finished file is later renamed; the six
    // X become a unique suffix that RemoveStaleWork's pattern recognizes.
    QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".converting-XXXXXX"));
    if (!reserve.open())
        throw DataError(
            DataErrors::ReadOnly,
            QCoreApplication::translate("LegacyConversion", "The database '%1' cannot be created in its folder: %2.")
                .arg(path, reserve.errorString()));
    return reserve.fileName();  // removed again when `reserve` goes; the schema tool creates it anew
}

// A lock on the work file for as long as a conversion builds it: a work file nobody holds locked was
// left by a conversion that was interrupted. flock() locks are apart from SQLite's own (fcntl) locks.
class WorkLock {
public:
    // Opened read-only, as flock needs only a descriptor; the exclusive lock is tried without
    // waiting and lasts until the destructor closes the descriptor.
    explicit WorkLock(const QString& path)
        : m_descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        if (m_descriptor >= 0)
            ::flock(m_descriptor, LOCK_EX | LOCK_NB);
    }
    ~WorkLock()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    WorkLock(const WorkLock&) = delete;
    WorkLock& operator=(const WorkLock&) = delete;

    // Whether a conversion is building the file at `path` now.
    static bool IsHeld(const QString& path)
    {
        // With O_NOFOLLOW a symbolic link fails to open, and since that error is not ENOENT the
        // link counts as held and is kept.
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (descriptor < 0)
            return errno != ENOENT;  // a file that cannot be looked at is left alone
        // flock locks belong to the open file description, so this fresh descriptor is refused
        // while any other holds the lock, one in this same process included.
        const bool held = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0;
        ::close(descriptor);
        return held;
    }

private:
    int m_descriptor;
};

// The new database, written through prepared statements on a connection of its own: a conversion
// of a million calls spends its time here.
class Target {
public:
    explicit Target(const QString& path)
    {
        m_connection.open(Access1::BuildConnectionString(path));
        m_connection.backend().setBulkLoad(true);
    }

    void execute(const QString& sql) { m_connection.executeNative(sql); }
    std::unique_ptr<Statement> prepare(const QString& sql) { return m_connection.backend().prepare(sql); }
    void begin() { m_connection.beginTransaction(); }
    // Ends the bulk load: the file gets its usual journal before anyone opens it.
    void commit()
    {
        m_connection.commitTransaction();
        m_connection.backend().setBulkLoad(false);
    }

    // Column names and kinds as the schema declares them.
    QList<std::pair<QString, ColumnKind>> columns(const QString& table)
    {
        QList<std::pair<QString, ColumnKind>> result;
        // WHERE 0 yields no rows but still describes every column of the table, in the schema's
        // order.
        const std::unique_ptr<Statement> none = prepare(QStringLiteral("SELECT * FROM %1 WHERE 0").arg(quoted(table)));
        none->next();
        for (int i = 0; i < none->columnCount(); ++i) {
            const RowCursor::ColumnInfo info = none->columnInfo(i);
            result.append({info.name, info.kind});
        }
        return result;
    }

private:
    Connection m_connection;
};

// One table copied: which source column feeds which of Telvarin's, in the schema's order.
struct ColumnPlan {
    QStringList targets;
    QList<ColumnKind> kinds;
    QList<int> sources;  // per target: the source column, or -1 when the old file has none
};

class Converter {
public:
    Converter(const TableDatabase& source, const LegacyConversion::Progress& progress)
        : m_source(source), m_progress(progress)
    {}

    LegacyConversionSummary run(const QString& work)
    {
        // All three cursors are opened before anything is written, so their row counts add up to
        // the total that progress is measured against.
        std::unique_ptr<TableCursor> types = open(kContactTypes);
        std::unique_ptr<TableCursor> contacts = open(kContacts);
        std::unique_ptr<TableCursor> calls = open(kCalls);
        for (const TableCursor* cursor : {types.get(), contacts.get(), calls.get()})
            m_status.total += qMax<qint64>(0, cursor->rowCount());

        // Nothing is committed until all three tables are copied; a failure before then leaves the
        // work file to Convert, which removes it.
        Target target(work);
        target.begin();
        // Whatever the schema tool puts in a new database makes way for the old rows and their keys.
        target.execute(QStringLiteral("DELETE FROM Calls"));
        // Calls go before Contacts and Contacts before types: each table is emptied before the
        // tables its rows refer to.
        target.execute(QStringLiteral("DELETE FROM Contacts"));
        target.execute(QStringLiteral("DELETE FROM \"Contact Types\""));
        // Emptying sqlite_sequence drops the AUTOINCREMENT counters the deleted rows left behind.
        target.execute(QStringLiteral("DELETE FROM sqlite_sequence"));
        // The order matters: copyContacts checks types against m_typeKeys and copyCalls checks
        // contacts against m_contactKeys, each filled by the copy before it.
        copyTypes(target, *types);
        copyContacts(target, *contacts);
        copyCalls(target, *calls);
        target.commit();
        return m_summary;
    }

private:
    std::unique_ptr<TableCursor> open(const QString& table)
    {
        // The column names are kept under the canonical name, which is what plan looks them up by.
        std::unique_ptr<TableCursor> cursor = m_source.openTable(sourceName(m_source, table));
        m_sourceColumns[table] = cursor->columnNames();
        return cursor;
    }

    ColumnPlan plan(Target& target, const QString& table)
    {
        ColumnPlan plan;
        const QStringList& sourceColumns = m_sourceColumns[table];
        QList<bool> used(sourceColumns.size(), false);
        // Each schema column takes the first source column not yet taken whose name is equal
        // ignoring case: source contactid and Notes against schema ContactID, Notes, Extra give
        // sources 0, 1, -1, and Extra is listed as missing.
        for (const auto& [name, kind] : target.columns(table)) {
            int found = -1;
            for (int i = 0; i < sourceColumns.size() && found < 0; ++i)
                if (!used[i] && sourceColumns[i].compare(name, Qt::CaseInsensitive) == 0)
                    found = i;
            if (found >= 0)
                used[found] = true;
            else
                m_summary.missingColumns.append(table + QLatin1Char('.') + name);
            plan.targets.append(name);
            plan.kinds.append(kind);
            plan.sources.append(found);
        }
        // A source column no schema column took is listed as skipped, including a second one whose
        // name differs from a taken one only in letter case.
        for (int i = 0; i < sourceColumns.size(); ++i)
            if (!used[i])
                m_summary.skippedColumns.append(table + QLatin1Char('.') + sourceColumns[i]);
        return plan;
    }

    std::unique_ptr<Statement> insertStatement(Target& target, const QString& table, const ColumnPlan& plan)
    {
        QStringList names;
        QStringList marks;
        for (const QString& name : plan.targets) {
            names.append(quoted(name));
            marks.append(QStringLiteral("?"));
        }
        // One placeholder per schema column in plan order, so store can bind the values by
        // position: INSERT INTO "Calls" ("CallID", …) VALUES (?, …).
        return target.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quoted(table), names.join(QLatin1String(", ")), marks.join(QLatin1String(", "))));
    }

    // The row's values for Telvarin's columns, each made ready for its column; a value that does not
    // fit is left empty and noted.
    QVariantList values(const QString& table, const ColumnPlan& plan, const QVariantList& row, const QVariant& key)
    {
        QVariantList result;
        result.reserve(plan.targets.size());
        for (int i = 0; i < plan.targets.size(); ++i) {
            const int source = plan.sources[i];
            // A schema column the source lacks, or a row shorter than the plan, gets a null value.
            QVariant raw = source >= 0 && source < row.size() ? row[source] : QVariant();
            // A call at midnight, in a column of no time format, reads as the bare day nought.
            if (plan.kinds[i] == ColumnKind::Time && raw.typeId() == QMetaType::QDate && raw.toDate() == kDayNought)
                raw = QTime(0, 0);
            // The reader's own kinds pass as they are; everything else goes through the data layer's rules.
            if ((plan.kinds[i] == ColumnKind::Integer && raw.typeId() == QMetaType::LongLong) ||
                (plan.kinds[i] == ColumnKind::Text && raw.typeId() == QMetaType::QString &&
                 !raw.toString().isEmpty())) {
                // Passed unchanged; an empty text, unlike a non-empty one, still goes through
                // ToColumnValue.
                result.append(raw);
                continue;
            }
            try {
                // ToColumnValue throws DataError for a value its column cannot hold; the row is
                // still stored with that field null, and the note names table, key, column and
                // reason.
                result.append(ToColumnValue(plan.kinds[i], raw));
            } catch (const DataError& error) {
                result.append(QVariant());
                note(m_summary.emptiedValues,
                     QCoreApplication::translate("LegacyConversion", "%1 %2, %3: %4 Left empty.")
                         .arg(table, shown(key), plan.targets[i], error.description()));
            }
        }
        return result;
    }

    // Counts one more of a kind and lists it while that kind has fewer than kMaxDetails lines.
    void note(qint64& count, const QString& line)
    {
        // Every case is counted but only the first kMaxDetails of a kind make lines: 250 orphan
        // calls give a count of 250 and 100 lines. All kinds share the one details list, each
        // capped on its own.
        if (count++ < kMaxDetails)
            m_summary.details.append(line);
    }

    void store(Statement& statement, const QString& table, const QVariantList& values, const QVariant& key)
    {
        // The one prepared statement serves every row of the table; reset readies it before the
        // new values are bound by position.
        statement.reset();
        for (int i = 0; i < values.size(); ++i)
            statement.bind(i, values[i]);
        try {
            statement.execute();
        } catch (const DataError& error) {
            // A row that cannot be stored ends the whole conversion; Convert then removes the work
            // file, so no partly converted database is left.
            throw DataError(DataErrors::Constraint,
                            QCoreApplication::translate("LegacyConversion",
                                                        "The row of %1 with the key %2 could not be converted: %3.")
                                .arg(table, shown(key), error.description()));
        }
    }

    void advance(const QString& table, qint64 tableDone, qint64 tableTotal, bool finished = false)
    {
        // done counts every row read in all three tables, stored or not; tableDone is the row's
        // number within its table.
        ++m_status.done;
        // Without a callback nothing is reported; otherwise only each 500th row of a table is,
        // unless finished: tableDone 1000 reports, 1001 does not.
        if (!m_progress || (!finished && tableDone % kProgressEvery != 0))
            return;
        m_status.table = table;
        m_status.tableDone = tableDone;
        m_status.tableTotal = tableTotal;
        report();
    }

    void report()
    {
        // The callback returns false to cancel; the Cancelled error unwinds through run and
        // Convert, which removes the work file.
        if (m_progress && !m_progress(m_status))
            throw DataError(LegacyConversion::Cancelled,
                            QCoreApplication::translate("LegacyConversion", "The conversion was cancelled."));
    }

    void start(const QString& table, const TableCursor& cursor)
    {
        m_status.table = table;
        m_status.tableDone = 0;
        m_status.tableTotal = qMax<qint64>(0, cursor.rowCount());
        // Each table's start is reported whatever its size, so the callback learns the new table's
        // name and total before any row.
        report();
    }

    void finish(const TableCursor& cursor, qint64 done)
    {
        // Taken at the end: a reader may find out only then that it could not read every row.
        m_summary.unreadableColumns += cursor.warnings();
        // The number actually read, which may differ from the row count reported at the start.
        m_status.tableDone = done;
        report();
    }

    void copyTypes(Target& target, TableCursor& cursor)
    {
        const ColumnPlan columns = plan(target, kContactTypes);
        const std::unique_ptr<Statement> insert = insertStatement(target, kContactTypes, columns);
        const int keyColumn = int(columns.targets.indexOf(QStringLiteral("ContactTypeID")));
        start(kContactTypes, cursor);
        QVariantList row;
        qint64 done = 0;
        while (cursor.next(row)) {
            const QVariantList fields = values(kContactTypes, columns, row, QVariant());
            // The source key is passed as null, so notes of emptied fields show (none); store
            // names the row by its converted key.
            store(*insert, kContactTypes, fields, fields[keyColumn]);
            // The key the insert reports, against which copyContacts checks each contact's type.
            m_typeKeys.insert(insert->lastInsertKey());
            ++m_summary.contactTypes;
            advance(kContactTypes, ++done, m_status.tableTotal);
        }
        finish(cursor, done);
    }

    void copyContacts(Target& target, TableCursor& cursor)
    {
        const ColumnPlan columns = plan(target, kContacts);
        const std::unique_ptr<Statement> insert = insertStatement(target, kContacts, columns);
        const int keyColumn = int(columns.targets.indexOf(QStringLiteral("ContactID")));
        const int typeColumn = int(columns.targets.indexOf(QStringLiteral("ContactTypeID")));
        const int firstColumn = int(columns.targets.indexOf(QStringLiteral("FirstName")));
        const int lastColumn = int(columns.targets.indexOf(QStringLiteral("LastName")));
        start(kContacts, cursor);
        QVariantList row;
        qint64 done = 0;
        while (cursor.next(row)) {
            // Taken from the source row before any conversion, so notes of emptied fields name the
            // contact by its old key.
            const QVariant key = columns.sources[keyColumn] >= 0 ? row.value(columns.sources[keyColumn]) : QVariant();
            QVariantList fields = values(kContacts, columns, row, key);
            const QVariant type = fields[typeColumn];
            // A type not among the copied types is cleared rather than refused: the contact is
            // kept and only its type is lost.
            if (!type.isNull() && !m_typeKeys.contains(type.toLongLong())) {
                fields[typeColumn] = QVariant();
                note(m_summary.contactsWithoutType,
                     QCoreApplication::translate("LegacyConversion",
                                                 "Contact %1 (%2): its type %3 no longer exists; kept with no type.")
                         .arg(shown(fields[keyColumn]), name(fields[firstColumn], fields[lastColumn]), shown(type)));
            }
            store(*insert, kContacts, fields, fields[keyColumn]);
            // copyCalls drops any call whose contact is not in this set.
            m_contactKeys.insert(insert->lastInsertKey());
            ++m_summary.contacts;
            advance(kContacts, ++done, m_status.tableTotal);
        }
        finish(cursor, done);
    }

    void copyCalls(Target& target, TableCursor& cursor)
    {
        const ColumnPlan columns = plan(target, kCalls);
        const std::unique_ptr<Statement> insert = insertStatement(target, kCalls, columns);
        const int keyColumn = int(columns.targets.indexOf(QStringLiteral("CallID")));
        const int contactColumn = int(columns.targets.indexOf(QStringLiteral("ContactID")));
        const int dateColumn = int(columns.targets.indexOf(QStringLiteral("CallDate")));
        const int subjectColumn = int(columns.targets.indexOf(QStringLiteral("Subject")));
        start(kCalls, cursor);
        QVariantList row;
        qint64 done = 0;
        while (cursor.next(row)) {
            const QVariant key = columns.sources[keyColumn] >= 0 ? row.value(columns.sources[keyColumn]) : QVariant();
            const QVariantList fields = values(kCalls, columns, row, key);
            const QVariant contact = fields[contactColumn];
            // A call with no contact, or with one not copied, is left out and counted; unlike a
            // failing insert, this does not end the conversion.
            if (contact.isNull() || !m_contactKeys.contains(contact.toLongLong())) {
                note(m_summary.orphanCalls,
                     QCoreApplication::translate(
                         "LegacyConversion", "Call %1 of %2 (\"%3\"): its contact %4 no longer exists; not converted.")
                         .arg(shown(fields[keyColumn]), shown(fields[dateColumn]), fields[subjectColumn].toString(),
                              shown(contact)));
            } else {
                store(*insert, kCalls, fields, fields[keyColumn]);
                ++m_summary.calls;
            }
            // Calls left out advance progress too, so done still reaches the number of rows read.
            advance(kCalls, ++done, m_status.tableTotal);
        }
        finish(cursor, done);
    }

    static QString name(const QVariant& first, const QVariant& last)
    {
        // A null name reads as empty: first only, last only or both, joined by one space and
        // trimmed.
        const QString full = (first.toString() + QLatin1Char(' ') + last.toString()).trimmed();
        return full.isEmpty() ? QCoreApplication::translate("LegacyConversion", "no name") : full;
    }

    const TableDatabase& m_source;
    const LegacyConversion::Progress& m_progress;
    LegacyConversionSummary m_summary;
    LegacyConversionProgress m_status;
    QHash<QString, QStringList> m_sourceColumns;
    QSet<qint64> m_typeKeys;
    QSet<qint64> m_contactKeys;
};

// The converted data reaches the disk before the file takes the database's name.
void flush(const QString& path)
{
    // A descriptor opened just for fsync, after run's Target and its connection have gone out of
    // scope.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw DataError(
            DataErrors::Store,
            QCoreApplication::translate("LegacyConversion", "The new database '%1' cannot be flushed.").arg(path));
    const int synced = ::fsync(descriptor);
    ::close(descriptor);
    if (synced != 0)
        throw DataError(
            DataErrors::Store,
            QCoreApplication::translate("LegacyConversion", "The new database '%1' could not be written to the disk.")
                .arg(path));
}

}  // namespace

QStringList LegacyConversionSummary::text() const
{
    const QLocale locale;
    QStringList lines;
    // %Ln picks the plural form and writes the count in the locale; the counts are cut to int for
    // it.
    lines.append(
        QCoreApplication::translate("LegacyConversion", "Converted %1, %2 and %3.")
            .arg(QCoreApplication::translate("LegacyConversion", "%Ln contact types", nullptr, int(contactTypes)),
                 QCoreApplication::translate("LegacyConversion", "%Ln contacts", nullptr, int(contacts)),
                 QCoreApplication::translate("LegacyConversion", "%Ln calls", nullptr, int(calls))));
    if (!skippedColumns.isEmpty())
        lines.append(
            QCoreApplication::translate("LegacyConversion", "Columns Telvarin has no place for, not converted: %1.")
                .arg(skippedColumns.join(QLatin1String(", "))));
    if (!missingColumns.isEmpty())
        lines.append(
            QCoreApplication::translate("LegacyConversion", "Columns the old database did not have, left empty: %1.")
                .arg(missingColumns.join(QLatin1String(", "))));
    // The lines readers gave about columns they could not read, gathered by finish.
    lines += unreadableColumns;
    if (orphanCalls > 0)
        lines.append(QCoreApplication::translate("LegacyConversion",
                                                 "%Ln calls whose contact no longer exists were not converted.",
                                                 nullptr, int(orphanCalls)));
    if (contactsWithoutType > 0)
        lines.append(QCoreApplication::translate("LegacyConversion",
                                                 "%Ln contacts whose type no longer exists were kept with no type.",
                                                 nullptr, int(contactsWithoutType)));
    if (emptiedValues > 0)
        lines.append(QCoreApplication::translate("LegacyConversion", "%Ln values that fit no column were left empty.",
                                                 nullptr, int(emptiedValues)));
    for (const QString& detail : details)
        lines.append(QStringLiteral("  ") + detail);
    // Only these three kinds feed details; when they number more than the lines listed, one line
    // gives the rest: 250 orphan calls and 3 emptied values make 103 lines and … and 150 more.
    const qint64 listed = orphanCalls + contactsWithoutType + emptiedValues;
    if (listed > details.size())
        lines.append(QCoreApplication::translate("LegacyConversion", "  … and %1 more.")
                         .arg(locale.toString(listed - details.size())));
    return lines;
}

bool LegacyConversion::IsEarlierVersion(const TableDatabase& source)
{
    for (const QString& table : {kContactTypes, kContacts, kCalls})
        if (sourceName(source, table).isEmpty())
            return false;
    return true;
}

void LegacyConversion::RemoveStaleWork(const QString& folder)
{
    // What workPath() and the schema tool name their files, and SQLite's companions of them.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\..+\\.converting-[A-Za-z0-9]{6}(?:\\.[A-Za-z0-9]{6})?)(?:-wal|-shm|-journal)?$"));
    // Group 1 is the work file's name without -wal, -shm or -journal; the optional second
    // six-character part matches what the schema tool names its files.
    const QDir dir(folder);
    // A set, so a work file seen with several companions is checked and removed once.
    QSet<QString> works;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            works.insert(dir.filePath(match.captured(1)));
    }
    // A work file that some conversion holds locked, in this process or another, is left in place.
    for (const QString& work : works)
        if (!WorkLock::IsHeld(work))
            removeWithCompanions(work);
}

LegacyConversionSummary LegacyConversion::Convert(const TableDatabase& source, const QString& newPath,
                                                  const Progress& progress)
{
    const QFileInfo target(newPath);
    // isSymLink catches a dangling link too, for which exists() is false.
    if (target.exists() || target.isSymLink())
        throw DataError(
            DataErrors::AlreadyExists,
            QCoreApplication::translate("LegacyConversion",
                                        "'%1' exists already; an existing database is never overwritten. Move it "
                                        "away or choose another name.")
                .arg(newPath));

    // Checked before any file is made, so a wrong source leaves nothing behind.
    for (const QString& table : {kContacts, kCalls, kContactTypes})
        if (sourceName(source, table).isEmpty())
            throw DataError(
                DataErrors::NotADatabase,
                QCoreApplication::translate("LegacyConversion",
                                            "This is not a database of an earlier version of Telvarin: it has no table "
                                            "'%1' (it needs Contacts, Calls and Contact Types).")
                    .arg(table));
    // Cleared before workPath reserves this conversion's own name, so only leftovers of earlier
    // runs can match.
    RemoveStaleWork(target.absolutePath());
    const QString work = workPath(newPath);
    // The schema tool builds the new database at the reserved name; run then empties its tables
    // before copying.
    Schema::CreateDatabase(work, false);
    // Locked only once the file exists, since WorkLock opens it; held until Convert returns or
    // throws.
    const WorkLock lock(work);
    LegacyConversionSummary summary;
    try {
        summary = Converter(source, progress).run(work);
        // Inside the try, so a failing fsync also removes the work file.
        flush(work);
    } catch (...) {
        removeWithCompanions(work);
        throw;
    }
    // QFile::rename refuses an existing destination, so a database that appeared after the opening
    // check is not overwritten.
    if (!QFile::rename(work, newPath)) {
        removeWithCompanions(work);
        throw DataError(
            DataErrors::AlreadyExists,
            QCoreApplication::translate("LegacyConversion",
                                        "'%1' could not be put in place (it appeared meanwhile, or the folder refused "
                                        "it); an existing database is never overwritten.")
                .arg(newPath));
    }
    return summary;
}
