/*
 * SQL for the two sync tables, in the file's dialect and the server's, plus a check that both
 * tables exist.
 */
#include "SyncTables.h"

#include "data/Connection.h"

#include <QSqlQuery>

namespace SyncTables {

QStringList FileStatements()
{
    // IF NOT EXISTS lets these statements run again on a database that already holds one of the
    // tables. UNIQUE allows one card per contact, and deleting the contact sets ContactID to NULL
    // rather than deleting the row.
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS SyncItems (\n"
                           "    ItemHref TEXT PRIMARY KEY,\n"
                           "    ContactID INTEGER UNIQUE REFERENCES Contacts(ContactID) ON DELETE SET NULL,\n"
                           "    ItemUID TEXT,\n"
                           "    ItemETag TEXT,\n"
                           "    BaseVersion TEXT,\n"
                           "    KeptProperties TEXT,\n"
                           "    ServerValues TEXT\n)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS SyncState (\n"
                           "    StateName TEXT PRIMARY KEY,\n"
                           "    StateValue TEXT\n)")};
}

QStringList ServerStatements()
{
    // The same tables with quoted names, which PostgreSQL keeps in mixed case instead of folding
    // them to lower case.
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS \"SyncItems\" (\n"
                           "    \"ItemHref\" text PRIMARY KEY,\n"
                           "    \"ContactID\" integer UNIQUE REFERENCES \"Contacts\"(\"ContactID\") ON DELETE SET NULL,\n"
                           "    \"ItemUID\" text,\n"
                           "    \"ItemETag\" text,\n"
                           "    \"BaseVersion\" text,\n"
                           "    \"KeptProperties\" text,\n"
                           "    \"ServerValues\" text\n)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS \"SyncState\" (\n"
                           "    \"StateName\" text PRIMARY KEY,\n"
                           "    \"StateValue\" text\n)")};
}

bool Present(Connection& connection)
{
    QSqlQuery query = connection.execute(
        connection.isServer()
            ? QStringLiteral("SELECT count(*) FROM pg_class WHERE relname IN ('SyncItems', 'SyncState') AND "
                             "pg_table_is_visible(oid)")
            : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('SyncItems', "
                             "'SyncState')"));
    // Only a count of exactly 2 gives true, so a database holding one table without the other
    // reports false. On the server, pg_table_is_visible limits the count to tables on the search
    // path.
    return query.next() && query.value(0).toInt() == 2;
}

}  // namespace SyncTables
