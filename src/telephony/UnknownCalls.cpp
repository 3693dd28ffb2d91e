/*
 * Reads and moves the calls kept in the UnknownCalls table. latest lists them newest first for a
 * window to show; attach copies one call into the Calls log of a contact and deletes it from
 * UnknownCalls inside a single transaction; remove deletes one without filing it. Each function
 * works straight on the connection it is given and keeps no state between calls.
 */
#include "UnknownCalls.h"

#include "TelephonyText.h"

using TelephonyText::cellText;

namespace UnknownCalls {

std::vector<Entry> latest(Connection& connection, int limit)
{
    std::vector<Entry> entries;
    // CallID breaks ties, so calls logged in the same second still come in a fixed order, the
    // higher CallID first.
    auto rows = connection.backend().query(
        QStringLiteral("SELECT \"CallID\", \"CallDate\", \"CallTime\", \"Subject\", \"Notes\", \"CallerNumber\", "
                       "\"CallerName\" FROM "
                       "\"UnknownCalls\" ORDER BY \"CallDate\" DESC, \"CallTime\" DESC, \"CallID\" DESC LIMIT ?"),
        {limit});
    // The date and time cells are cut to their first 10 and 8 characters, the yyyy-MM-dd and
    // HH:mm:ss forms Entry holds.
    while (rows->next())
        entries.push_back({rows->integer(0), cellText(*rows, 1).left(10), cellText(*rows, 2).left(8),
                           cellText(*rows, 3), cellText(*rows, 4), cellText(*rows, 5), cellText(*rows, 6)});
    return entries;
}

qint64 attach(Connection& connection, qint64 callId, qint64 contactId)
{
    qint64 rowId = 0;
    TelephonyText::inTransaction(connection, [&] {
        auto rows = connection.backend().query(
            QStringLiteral("SELECT \"CallDate\", \"CallTime\", \"Subject\", \"Notes\" FROM \"UnknownCalls\" WHERE "
                           "\"CallID\" = ?"),
            {callId});
        // A CallID that is no longer in the table throws here, before anything is written, so the
        // transaction rolls back with no changes.
        if (!rows->next())
            throw DataError(DataErrors::NoCurrentRecord,
                            QStringLiteral("The call is no longer among the recent calls; someone filed it already."));
        const QString date = cellText(*rows, 0).left(10);
        const QString time = cellText(*rows, 1).left(8);
        const QString subject = cellText(*rows, 2);
        const QString notes = cellText(*rows, 3);
        // Lets go of the read cursor before the same connection runs the insert and the delete.
        rows.reset();
        rowId = TelephonyText::insertCall(connection, contactId, date, time, subject, notes);
        // The delete comes after the insert and inside the same transaction: if either one throws,
        // both are undone.
        connection.executeNative(QStringLiteral("DELETE FROM \"UnknownCalls\" WHERE \"CallID\" = ?"), {callId});
    });
    return rowId;
}

void remove(Connection& connection, qint64 callId)
{
    connection.executeNative(QStringLiteral("DELETE FROM \"UnknownCalls\" WHERE \"CallID\" = ?"), {callId});
}

}  // namespace UnknownCalls
