/*
 * Maps phone numbers to contacts through the PhoneIndex table, whose E164 column is filled lazily.
 * readUnread normalises rows whose E164 is NULL in batches, and find reads pending rows for a
 * bounded time before its lookup. PhoneIndexRegion records the region the column was filled in;
 * the constructor clears every E164 when it differs, so every number is read again. The Connection
 * is borrowed and must outlive this object.
 */
#include "PhoneIndex.h"

#include "PhoneNumbers.h"
#include "TelephonyText.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace {

// How long a lookup may spend reading numbers saved since the last reading.
constexpr qint64 kReadBudgetMs = 100;

}  // namespace

using TelephonyText::cellText;

QString PhoneIndex::Caller::fullName() const
{
    // Trimmed, so a missing first or last name leaves no stray space.
    return (firstName + QLatin1Char(' ') + lastName).trimmed();
}

PhoneIndex::PhoneIndex(Connection& connection, const QString& region) : m_connection(connection), m_region(region)
{
    checkRegion();
}

void PhoneIndex::checkRegion()
{
    auto rows = m_connection.backend().query(QStringLiteral("SELECT \"Region\" FROM \"PhoneIndexRegion\""));
    QString stored;
    bool any = false;
    // If several rows exist, the last one read is taken; the transaction below rewrites the table
    // to one row.
    while (rows->next()) {
        stored = cellText(*rows, 0);
        any = true;
    }
    // The result set is released before the writes on the same connection.
    rows.reset();
    if (any && stored == m_region)
        return;
    TelephonyText::inTransaction(m_connection, [&] {
        // Numbers read in another region may read differently in this one.
        if (any)
            m_connection.executeNative(
                QStringLiteral("UPDATE \"PhoneIndex\" SET \"E164\" = NULL WHERE \"E164\" IS NOT NULL"));
        m_connection.executeNative(QStringLiteral("DELETE FROM \"PhoneIndexRegion\""));
        m_connection.executeNative(QStringLiteral("INSERT INTO \"PhoneIndexRegion\" (\"Region\") VALUES (?)"),
                                   {m_region});
    });
}

int PhoneIndex::readUnread(int limit)
{
    struct Unread {
        qint64 contactId;
        int kind;
        QString typed;
    };
    std::vector<Unread> unread;
    {
        // Rows are collected, and the query closed at the end of this scope, before the single
        // transaction of updates.
        auto rows = m_connection.backend().query(
            QStringLiteral(
                "SELECT \"ContactID\", \"NumberKind\", \"TypedNumber\" FROM \"PhoneIndex\" WHERE \"E164\" IS NULL "
                "LIMIT ?"),
            {limit});
        while (rows->next())
            unread.push_back({rows->integer(0), int(rows->integer(1)), cellText(*rows, 2)});
    }
    if (unread.empty())
        return 0;
    TelephonyText::inTransaction(m_connection, [&] {
        for (const Unread& row : unread)
            // The typed text is compared: a number changed meanwhile is left for its own reading.
            m_connection.executeNative(
                QStringLiteral("UPDATE \"PhoneIndex\" SET \"E164\" = ? WHERE \"ContactID\" = ? "
                               "AND \"NumberKind\" = ? AND \"TypedNumber\" = ? AND \"E164\" IS NULL"),
                {PhoneNumbers::normalise(row.typed, m_region).e164, row.contactId, row.kind, row.typed});
    });
    // Returns how many rows were attempted, not how many were updated, so a row skipped because
    // its text changed still counts.
    return int(unread.size());
}

void PhoneIndex::readAll()
{
    while (readUnread() > 0) {
    }
}

std::vector<qint64> PhoneIndex::contactsWith(const QString& e164)
{
    std::vector<qint64> keys;
    auto rows = m_connection.backend().query(
        QStringLiteral("SELECT DISTINCT \"ContactID\" FROM \"PhoneIndex\" WHERE \"E164\" = ? ORDER BY \"ContactID\""),
        {e164});
    while (rows->next())
        keys.push_back(rows->integer(0));
    return keys;
}

std::optional<PhoneIndex::Caller> PhoneIndex::find(const QString& number)
{
    const PhoneNumbers::Number wanted = PhoneNumbers::normalise(PhoneNumbers::numberOfUri(number), m_region);
    if (!wanted.valid())
        return std::nullopt;
    // Numbers saved a moment ago are read first. After a large import the service reads the rest in
    // the background; a call waits for a bounded time only, so the caller window is never late.
    QElapsedTimer budget;
    budget.start();
    // Batches of 500 run until one finds nothing or 100 ms have passed. A batch already begun runs
    // to its end, so the budget can be overrun by one batch.
    while (budget.elapsed() < kReadBudgetMs && readUnread(500) > 0) {
    }
    Caller caller;
    {
        auto rows = m_connection.backend().query(
            QStringLiteral("SELECT \"ContactID\", \"NumberKind\" FROM \"PhoneIndex\" WHERE \"E164\" = ? "
                           "ORDER BY \"ContactID\", \"NumberKind\""),
            {wanted.e164});
        // Rows come ordered by ContactID, so the first row gives the contact and its lowest
        // NumberKind, and key changes count the distinct contacts. Keys 7, 7, 9 give contactId 7,
        // matches 2 and others 1.
        int matches = 0;
        qint64 previous = -1;
        while (rows->next()) {
            const qint64 key = rows->integer(0);
            if (matches == 0) {
                caller.contactId = key;
                caller.kind = int(rows->integer(1));
            }
            if (key != previous)
                ++matches;
            previous = key;
        }
        if (matches == 0)
            return std::nullopt;
        caller.others = matches - 1;
    }
    {
        auto rows = m_connection.backend().query(
            QStringLiteral("SELECT c.\"FirstName\", c.\"LastName\", c.\"CompanyName\", t.\"ContactType\" FROM "
                           "\"Contacts\" AS c LEFT JOIN \"Contact Types\" AS t ON t.\"ContactTypeID\" = "
                           "c.\"ContactTypeID\" WHERE c.\"ContactID\" = ?"),
            {caller.contactId});
        if (!rows->next())
            return std::nullopt;  // deleted between the two reads
        caller.firstName = cellText(*rows, 0);
        caller.lastName = cellText(*rows, 1);
        caller.company = cellText(*rows, 2);
        caller.contactType = cellText(*rows, 3);
    }
    {
        // The most recent call is chosen by date, then time, then the highest CallID.
        auto rows = m_connection.backend().query(
            QStringLiteral("SELECT \"CallDate\", \"Subject\" FROM \"Calls\" WHERE \"ContactID\" = ? ORDER BY "
                           "\"CallDate\" DESC, \"CallTime\" DESC, \"CallID\" DESC LIMIT 1"),
            {caller.contactId});
        if (rows->next()) {
            // Only the first ten characters are parsed, so a stored value with a time part still
            // reads as a date.
            caller.lastCallDate = QDate::fromString(cellText(*rows, 0).left(10), Qt::ISODate);
            caller.lastCallSubject = cellText(*rows, 1);
        }
    }
    return caller;
}
