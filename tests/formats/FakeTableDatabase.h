/*
 * Serves table data from memory through the TableDatabase interface, so readers of Jet files can
 * be tested without a file. `table()` builds or finds a table by name, and
 * `EarlierVersionDatabase()` uses it to fill three tables with awkward data. `openTable()` hands
 * out a Cursor that refers straight to a stored Table and to the database. Every cursor adds to
 * one row count kept by the database, so `failAfterRows` counts rows read across all tables and
 * cursors, not per table. A cursor keeps a reference into `tables`, so tables must not be added
 * while a cursor is open.
 */
#pragma once

#include "data/DataError.h"
#include "formats/TableDatabase.h"

#include <QList>
#include <QStringList>
#include <memory>

// Tables held in memory in place of a Jet file. `failAfterRows` makes the source break down after
// that many rows in all, as a damaged file would halfway through.
class FakeTableDatabase : public TableDatabase {
public:
    struct Table {
        QString name;
        QStringList columns;
        QList<QVariantList> rows;
        QStringList warnings;  // columns the reader left out
    };

    QList<Table> tables;
    // A negative value turns the failure off. Zero makes even the first `next()` call throw,
    // whether or not the table has rows.
    int failAfterRows = -1;

    // Returns the first table with this name, or appends an empty one. Appending may move the
    // list's elements, so fill a returned reference before calling this again.
    Table& table(const QString& name)
    {
        for (Table& table : tables)
            if (table.name == name)
                return table;
        tables.append({name, {}, {}, {}});
        return tables.last();
    }

    QStringList tableNames() const override
    {
        QStringList names;
        for (const Table& table : tables)
            names.append(table.name);
        return names;
    }

    std::unique_ptr<TableCursor> openTable(const QString& name) const override
    {
        for (const Table& table : tables)
            if (table.name == name)
                return std::make_unique<Cursor>(table, this);
        // An unknown name throws instead of returning null, as a missing table in a real file
        // would.
        throw DataError(DataErrors::UnknownField, QStringLiteral("no table named '%1'").arg(name));
    }

private:
    class Cursor : public TableCursor {
    public:
        Cursor(const Table& table, const FakeTableDatabase* database) : m_table(table), m_database(database) {}
        QStringList columnNames() const override { return m_table.columns; }
        bool next(QVariantList& row) override
        {
            // This check comes before the end-of-table test. With `failAfterRows` 3 and two tables
            // of 2 rows each, the rows A1, A2 and B1 are read (count 3), and the next call throws
            // instead of returning B2.
            if (m_database->failAfterRows >= 0 && m_database->m_rowsRead >= m_database->failAfterRows)
                throw DataError(DataErrors::NotADatabase,
                                QStringLiteral("A row of the table '%1' is damaged.").arg(m_table.name));
            if (m_position >= m_table.rows.size())
                return false;
            row = m_table.rows.at(m_position++);
            ++m_database->m_rowsRead;
            return true;
        }
        // Only the position goes back; the shared count keeps growing, so reading a table again
        // brings the failure nearer.
        void rewind() override { m_position = 0; }
        qint64 rowCount() const override { return m_table.rows.size(); }
        QStringList warnings() const override { return m_table.warnings; }

    private:
        // Points into the owning database's `tables` list.
        const Table& m_table;
        const FakeTableDatabase* m_database;
        int m_position = 0;
    };

    // Mutable because `openTable` and the cursors see the database only as const, yet they must
    // count rows.
    mutable int m_rowsRead = 0;
};

// The earlier version's three tables: a gap in the contact keys, an orphan call, a contact whose type
// is gone, nulls, line breaks and non-ASCII text.
inline FakeTableDatabase EarlierVersionDatabase()
{
    FakeTableDatabase database;
    FakeTableDatabase::Table& types = database.table(QStringLiteral("Contact Types"));
    types.columns = {QStringLiteral("ContactTypeID"), QStringLiteral("ContactType")};
    types.rows = {{1LL, QStringLiteral("Business")}, {3LL, QStringLiteral("Fête")}};

    FakeTableDatabase::Table& contacts = database.table(QStringLiteral("Contacts"));
    contacts.columns = {QStringLiteral("ContactID"),     QStringLiteral("FirstName"), QStringLiteral("LastName"),
                        QStringLiteral("ContactTypeID"), QStringLiteral("Birthdate"), QStringLiteral("Notes"),
                        QStringLiteral("HomePhone")};
    // Contact keys 1, 2, 5 and 9 leave gaps. Contact 5 refers to type 8, which `Contact Types`
    // lacks, and contact 9 has no type at all.
    contacts.rows = {
        {1LL, QStringLiteral("Ann"), QStringLiteral("Lee"), 1LL, QDate(1970, 1, 31), QStringLiteral("first\r\nsecond"),
         QStringLiteral("5551234")},
        {2LL, QStringLiteral("Zoë"), QStringLiteral("Ødegård"), 3LL, QVariant(), QVariant(), QVariant()},
        {5LL, QStringLiteral("张"), QStringLiteral("三"), 8LL, QDate(1899, 12, 30), QVariant(), QVariant()},
        {9LL, QVariant(), QStringLiteral("Nobody"), QVariant(), QVariant(), QVariant(), QVariant()},
    };

    FakeTableDatabase::Table& calls = database.table(QStringLiteral("Calls"));
    calls.columns = {QStringLiteral("CallID"),   QStringLiteral("ContactID"), QStringLiteral("CallDate"),
                     QStringLiteral("CallTime"), QStringLiteral("Subject"),   QStringLiteral("Notes")};
    // Call 11 stores its date as a QDateTime, not a QDate. Call 12 refers to contact 77, which
    // does not exist. Call 40 has no time, and call 41 has no contact.
    calls.rows = {
        {10LL, 1LL, QDate(2001, 2, 3), QTime(13, 45, 10), QStringLiteral("Order"), QStringLiteral("a\r\nb\r\n")},
        {11LL, 5LL, QDateTime(QDate(2024, 2, 29), QTime(8, 0)), QTime(0, 0), QStringLiteral("日本"), QVariant()},
        {12LL, 77LL, QDate(2002, 1, 1), QTime(9, 0), QStringLiteral("Lost"), QVariant()},
        {40LL, 9LL, QDate(2003, 3, 3), QVariant(), QVariant(), QVariant()},
        {41LL, QVariant(), QDate(2003, 3, 4), QTime(10, 0), QStringLiteral("Nobody's"), QVariant()},
    };
    return database;
}
