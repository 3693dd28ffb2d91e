/*
 * Provides the ContactUIDs table, which links each contact to one generated text UID, in both the
 * SQLite and the PostgreSQL spelling. It also offers helpers that test whether the table exists,
 * give UIDs to contacts that lack one, and keep a UID brought in with an imported contact. Each
 * helper picks its dialect from connection.isServer() or from the server flag.
 */
#include "ContactUids.h"

#include "data/Connection.h"

#include <QSqlQuery>

namespace {

// A version 4 UUID in lower-case hex, made by the store row by row.
const QString kFileUuid = QStringLiteral(
    "lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) "
    "|| '-' || substr('89ab', 1 + (abs(random()) % 4), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || "
    "lower(hex(randomblob(6)))");
const QString kServerUuid = QStringLiteral("gen_random_uuid()::text");

}  // namespace

namespace ContactUids {

QString FileStatement()
{
    // ON DELETE CASCADE drops a contact's UID along with the contact; on the file this depends on
    // foreign keys being switched on for the connection.
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS ContactUIDs (\n"
        "    ContactID INTEGER PRIMARY KEY REFERENCES Contacts(ContactID) ON DELETE CASCADE,\n"
        "    UID TEXT NOT NULL UNIQUE\n)");
}

QString ServerStatement()
{
    // Quoted names keep PostgreSQL from lower-casing them, so they match the mixed-case spelling
    // used elsewhere.
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS \"ContactUIDs\" (\n"
        "    \"ContactID\" integer PRIMARY KEY REFERENCES \"Contacts\"(\"ContactID\") ON DELETE CASCADE,\n"
        "    \"UID\" text NOT NULL UNIQUE\n)");
}

bool Present(Connection& connection)
{
    // pg_table_is_visible limits the count to tables reachable on the search path.
    QSqlQuery query = connection.execute(
        connection.isServer()
            ? QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = 'ContactUIDs' AND pg_table_is_visible(oid)")
            : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'ContactUIDs'"));
    return query.next() && query.value(0).toInt() > 0;
}

void AssignMissing(Connection& connection, std::optional<qint64> contactId)
{
    // The UUID expression is evaluated once per inserted row. Because of NOT EXISTS, running this
    // again adds nothing for contacts that already have a UID.
    QString sql = QStringLiteral(
                      "INSERT INTO ContactUIDs (ContactID, UID) SELECT c.ContactID, %1 FROM Contacts AS c WHERE NOT "
                      "EXISTS (SELECT 1 FROM ContactUIDs AS u WHERE u.ContactID = c.ContactID)")
                      .arg(connection.isServer() ? kServerUuid : kFileUuid);
    QVariantList binds;
    if (contactId) {
        // The query already has a WHERE clause, so the filter for one contact is appended with
        // AND.
        sql += QStringLiteral(" AND c.ContactID = ?");
        binds.append(*contactId);
    }
    connection.execute(sql, binds);
}

QString KeepImportedStatement(bool server)
{
    // The contact key comes from the connection's most recent insert, so this must run right after
    // the contact's own insert. ON CONFLICT DO NOTHING leaves an existing row in place when the
    // contact already has a UID or the UID is already taken.
    return QStringLiteral("INSERT INTO ContactUIDs (ContactID, UID) VALUES (%1, ?) ON CONFLICT DO NOTHING")
        .arg(server ? QStringLiteral("currval(pg_get_serial_sequence('\"Contacts\"', 'ContactID'))")
                    : QStringLiteral("last_insert_rowid()"));
}

}  // namespace ContactUids
