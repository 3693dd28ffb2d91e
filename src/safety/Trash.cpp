/*
 * Moves deleted contacts out of the trash tables. Restore writes an entry back into "Contacts" and
 * "Calls". Forget, Purge and Empty drop entries for good. Each removal deletes the entry's
 * "TrashCalls" rows before its "TrashContacts" row. Restore, Purge and Empty open their own
 * SafetySql::Transaction; Restore can instead join one the caller holds, and Forget never opens
 * one.
 */
#include "Trash.h"

#include "SafetySql.h"
#include "data/DataError.h"
#include "data/JetSql.h"
#include "database/Schema.h"
#include "database/TrashTables.h"
#include "database/ContactUids.h"

using SafetySql::Execute;
using SafetySql::Rows;
using SafetySql::Value;

namespace {

QString contactColumns(const QString& prefix = QString())
{
    QStringList names;
    for (const QString& column : Schema::ContactColumns())
        names.append(prefix + JetSql::quoteName(column));
    return names.join(QStringLiteral(", "));
}

QString timestamp(const QDateTime& when)
{
    // The cutoff has a fixed width with the largest unit first. Compared as text against DeletedAt
    // values in the same form, it therefore compares instants.
    return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

}  // namespace

namespace Trash {

bool Available(Connection& connection)
{
    return TrashTables::Present(connection);
}

QList<Entry> List(Connection& connection)
{
    QList<Entry> entries;
    // The subquery counts each entry's calls. TrashID descending puts the newest entries first.
    const auto rows = Rows(connection, QStringLiteral(
        "SELECT t.\"TrashID\", t.\"ContactID\", t.\"FirstName\", t.\"LastName\", t.\"CompanyName\", t.\"DeletedAt\", "
        "t.\"MergedInto\", (SELECT count(*) FROM \"TrashCalls\" AS k WHERE k.\"TrashID\" = t.\"TrashID\") "
        "FROM \"TrashContacts\" AS t ORDER BY t.\"TrashID\" DESC"));
    for (const QVariantList& row : rows) {
        Entry entry;
        entry.trashId = row[0].toLongLong();
        entry.contactId = row[1].toLongLong();
        // The name is trimmed, so a contact with no first name shows just its last name.
        entry.name = (row[2].toString() + QLatin1Char(' ') + row[3].toString()).trimmed();
        entry.company = row[4].toString();
        entry.deletedAt = QDateTime::fromString(row[5].toString(), Qt::ISODate);
        // A null MergedInto becomes 0, which marks a plain delete.
        entry.mergedInto = row[6].toLongLong();
        entry.calls = row[7].toInt();
        entries.append(entry);
    }
    return entries;
}

std::optional<qint64> LatestEntry(Connection& connection, qint64 contactId)
{
    const QVariant id = Value(connection,
                              QStringLiteral("SELECT max(\"TrashID\") FROM \"TrashContacts\" WHERE \"ContactID\" = ?"),
                              {contactId});
    // max() always returns one row; it is null when the key has no entry.
    if (id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

qint64 Restore(Connection& connection, qint64 trashId, bool inTransaction)
{
    std::optional<SafetySql::Transaction> transaction;
    // A transaction is opened only when the caller holds none. This lets UndoAction restore
    // several entries inside its own.
    if (!inTransaction)
        transaction.emplace(connection);
    const auto found = Rows(connection,
                            QStringLiteral("SELECT \"ContactID\", \"MergedInto\", \"UID\" FROM \"TrashContacts\" "
                                           "WHERE \"TrashID\" = ?"),
                            {trashId});
    // Both checks run before any write. A throw therefore leaves nothing changed, and any
    // transaction opened here rolls back.
    if (found.empty())
        throw DataError(DataErrors::Store,
                        QStringLiteral("Entry %1 is no longer in the trash.").arg(trashId));
    const qint64 contactId = found[0][0].toLongLong();
    const QVariant mergedInto = found[0][1];
    if (!Value(connection, QStringLiteral("SELECT 1 FROM \"Contacts\" WHERE \"ContactID\" = ?"), {contactId}).isNull())
        throw DataError(DataErrors::Store,
                        QStringLiteral("A contact with the key %1 is in the database already.").arg(contactId));

    QStringList selected;
    for (const QString& column : Schema::ContactColumns())
        selected.append(column == QLatin1String("ContactTypeID")
                            ? QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM \"Contact Types\" AS y WHERE "
                                             "y.\"ContactTypeID\" = t.\"ContactTypeID\") THEN t.\"ContactTypeID\" END")
                            : QStringLiteral("t.") + JetSql::quoteName(column));
    Execute(connection,
            QStringLiteral("INSERT INTO \"Contacts\" (%1) SELECT %2 FROM \"TrashContacts\" AS t WHERE t.\"TrashID\" = ?")
                .arg(contactColumns(), selected.join(QStringLiteral(", "))),
            {trashId});
    // The UID goes back only if the table exists and no other contact already holds that UID.
    if (!found[0][2].isNull() && ContactUids::Present(connection))
        Execute(connection,
                QStringLiteral("INSERT INTO \"ContactUIDs\" (\"ContactID\", \"UID\") SELECT ?, ? WHERE NOT EXISTS "
                               "(SELECT 1 FROM \"ContactUIDs\" WHERE \"UID\" = ?)"),
                {contactId, found[0][2], found[0][2]});

    const QString calls = QStringLiteral("\"CallDate\", \"CallTime\", \"Subject\", \"Notes\"");
    // Calls that went to another contact in a merge come back from it.
    if (!mergedInto.isNull())
        Execute(connection,
                QStringLiteral("UPDATE \"Calls\" SET \"ContactID\" = ? WHERE \"ContactID\" = ? AND \"CallID\" IN "
                               "(SELECT \"CallID\" FROM \"TrashCalls\" WHERE \"TrashID\" = ?)"),
                {contactId, mergedInto, trashId});
    // A key another call took meanwhile: the call comes back under a new one.
    Execute(connection,
            QStringLiteral("INSERT INTO \"Calls\" (\"ContactID\", %1) SELECT ?, %1 FROM \"TrashCalls\" AS k WHERE "
                           "k.\"TrashID\" = ? AND EXISTS (SELECT 1 FROM \"Calls\" AS c WHERE c.\"CallID\" = k.\"CallID\" "
                           "AND (c.\"ContactID\" IS NULL OR c.\"ContactID\" <> ?)) ORDER BY k.\"CallID\"")
                .arg(calls),
            {contactId, trashId, contactId});
    // Calls whose key is still free come back under their original CallID, for example call 20 as
    // 20.
    Execute(connection,
            QStringLiteral("INSERT INTO \"Calls\" (\"CallID\", \"ContactID\", %1) SELECT k.\"CallID\", ?, %1 FROM "
                           "\"TrashCalls\" AS k WHERE k.\"TrashID\" = ? AND NOT EXISTS (SELECT 1 FROM \"Calls\" AS c "
                           "WHERE c.\"CallID\" = k.\"CallID\") ORDER BY k.\"CallID\"")
                .arg(calls),
            {contactId, trashId});
    Execute(connection, QStringLiteral("DELETE FROM \"TrashCalls\" WHERE \"TrashID\" = ?"), {trashId});
    Execute(connection, QStringLiteral("DELETE FROM \"TrashContacts\" WHERE \"TrashID\" = ?"), {trashId});
    if (transaction)
        transaction->commit();
    return contactId;
}

void Forget(Connection& connection, const QList<qint64>& trashIds)
{
    for (const qint64 id : trashIds) {
        // Calls go before their entry. An empty list deletes nothing.
        Execute(connection, QStringLiteral("DELETE FROM \"TrashCalls\" WHERE \"TrashID\" = ?"), {id});
        Execute(connection, QStringLiteral("DELETE FROM \"TrashContacts\" WHERE \"TrashID\" = ?"), {id});
    }
}

int Purge(Connection& connection, int keepDays, const QDateTime& now)
{
    // A negative keepDays counts as 0, making the cutoff now. Example: with 30, an entry deleted
    // 31 days ago goes and one deleted 29 days ago stays. The comparison is strict, so an entry
    // exactly at the cutoff stays.
    const QString before = timestamp(now.addDays(-qMax(0, keepDays)));
    SafetySql::Transaction transaction(connection);
    Execute(connection,
            QStringLiteral("DELETE FROM \"TrashCalls\" WHERE \"TrashID\" IN (SELECT \"TrashID\" FROM \"TrashContacts\" "
                           "WHERE \"DeletedAt\" < ?)"),
            {before});
    const int dropped =
        Execute(connection, QStringLiteral("DELETE FROM \"TrashContacts\" WHERE \"DeletedAt\" < ?"), {before});
    transaction.commit();
    // Only the contact entries are counted, not their calls.
    return dropped;
}

int Empty(Connection& connection)
{
    SafetySql::Transaction transaction(connection);
    Execute(connection, QStringLiteral("DELETE FROM \"TrashCalls\""));
    const int dropped = Execute(connection, QStringLiteral("DELETE FROM \"TrashContacts\""));
    transaction.commit();
    return dropped;
}

}  // namespace Trash
