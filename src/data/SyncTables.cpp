/*
 * Supplies the CREATE statements for the two sync tables in SQLite and PostgreSQL spelling, and
 * checks whether a database holds both tables.
 */
#include "SyncTables.h"

#include "Connection.h"

#include <QSqlQuery>

namespace SyncTables {

QStringList FileStatements()
{
    // IF NOT EXISTS lets the same statements run on a database that already has the tables.
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS SyncItems (\n"
                           "    Href TEXT PRIMARY KEY,\n"
                           "    ContactID INTEGER UNIQUE REFERENCES Contacts(ContactID) ON DELETE SET NULL,\n"
                           "    UID TEXT,\n"
                           "    ETag TEXT,\n"
                           "    Base TEXT,\n"
                           "    Kept TEXT,\n"
                           "    Conflict TEXT\n)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS SyncState (\n"
                           "    Name TEXT PRIMARY KEY,\n"
                           "    Value TEXT\n)")};
}

QStringList ServerStatements()
{
    // Quoted names keep their mixed case on PostgreSQL, which folds unquoted names to lower case;
    // the relname test in Present depends on that.
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS \"SyncItems\" (\n"
                           "    \"Href\" text PRIMARY KEY,\n"
                           "    \"ContactID\" integer UNIQUE REFERENCES \"Contacts\"(\"ContactID\") ON DELETE SET NULL,\n"
                           "    \"UID\" text,\n"
                           "    \"ETag\" text,\n"
                           "    \"Base\" text,\n"
                           "    \"Kept\" text,\n"
                           "    \"Conflict\" text\n)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS \"SyncState\" (\n"
                           "    \"Name\" text PRIMARY KEY,\n"
                           "    \"Value\" text\n)")};
}

bool Present(Connection& connection)
{
    // pg_table_is_visible limits the count to tables on the search path, so tables with these
    // names in another schema are not counted.
    QSqlQuery query = connection.execute(
        connection.isServer()
            ? QStringLiteral("SELECT count(*) FROM pg_class WHERE relname IN ('SyncItems', 'SyncState') AND "
                             "pg_table_is_visible(oid)")
            : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('SyncItems', "
                             "'SyncState')"));
    // A count of 1 means only one of the tables exists and gives false, as does a query that
    // returns no row.
    return query.next() && query.value(0).toInt() == 2;
}

}  // namespace SyncTables
