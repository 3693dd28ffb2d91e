#pragma once

// The earlier version's three tables made on demand (Contact Types, Contacts, Calls; a tenth as many
// contacts as calls), with values of the kinds the Jet reader gives: the source of the conversion
// benchmark, in its own process and behind the reader process alike.
#include "database/Schema.h"
#include "formats/TableDatabase.h"

#include <QDate>
#include <QTime>

inline const QStringList kCallColumns = {"CallID", "ContactID", "CallDate", "CallTime", "Subject", "Notes"};
inline constexpr int kTypes = 10;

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
