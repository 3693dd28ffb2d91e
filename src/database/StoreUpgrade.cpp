#include "StoreUpgrade.h"

#include "ContactUids.h"
#include "ServerSchema.h"
#include "SyncTables.h"
#include "TelephonyTables.h"
#include "TrashTables.h"
#include "data/JetSql.h"

#include <QSet>

namespace {

bool holds(Backend& store, const QString& sql, const QVariantList& binds = {})
{
    std::unique_ptr<RowCursor> rows = store.query(sql, binds);
    return rows->next() && rows->integer(0) > 0;
}

void upgradeFile(Backend& file)
{
    const auto ensure = [&](const QString& type, const QString& name, const QStringList& statements) {
        if (holds(file, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = ? AND name = ?"), {type, name}))
            return;
        file.beginTransaction();
        try {
            for (const QString& statement : statements)
                file.execute(statement);
            file.commitTransaction();
        } catch (...) {
            file.rollbackTransaction();
            throw;
        }
    };
    const QString table = QStringLiteral("table");
    ensure(table, ContactUids::Table, {ContactUids::FileStatement()});
    ensure(table, TelephonyTables::UnknownCallsTable, TelephonyTables::FileStatements());
    ensure(table, SyncTables::State, SyncTables::FileStatements());
    ensure(QStringLiteral("trigger"), TrashTables::Trigger, TrashTables::FileStatements());
}

// Runs the statements in one transaction; a refusal leaves the database as it was.
void addTables(Backend& server, const QStringList& statements)
{
    try {
        server.execute(QStringLiteral("BEGIN"));
        for (const QString& statement : statements)
            server.execute(statement);
        server.execute(QStringLiteral("COMMIT"));
    } catch (const DataError&) {
        try {
            server.execute(QStringLiteral("ROLLBACK"));
        } catch (const DataError&) {
        }
    }
    server.reloadCatalog();
}

void ensureTables(Backend& server, const QString& table, const QStringList& statements)
{
    if (!server.realTable(table))
        addTables(server, statements);
}

// A database made before both stores listed a call without a date or a time first keeps views that
// list it last. A view still exactly as an earlier version wrote it is brought up to date; one that
// someone has changed, or that this user may not replace, is left as it is.
void ensureReportOrder(Backend& server)
{
    QStringList names;
    for (const ServerSchema::ViewRevision& view : ServerSchema::ReportOrderRevisions(false))
        names.append(QLatin1Char('\'') + view.name + QLatin1Char('\''));
    // One look at the catalog is all an up-to-date database costs.
    QSet<QString> stale;
    {
        std::unique_ptr<RowCursor> listed =
            server.query(QStringLiteral("SELECT viewname FROM pg_views WHERE schemaname = current_schema() "
                                        "AND viewname IN (%1) AND position('NULLS FIRST' IN definition) = 0")
                             .arg(names.join(QStringLiteral(", "))));
        while (listed->next())
            stale.insert(QString::fromUtf8(listed->bytes(0)));
    }
    if (stale.isEmpty())
        return;
    const bool icu = holds(server, QStringLiteral("SELECT count(*) FROM pg_collation WHERE collname = 'und-x-icu'"));
    const QString probe = QStringLiteral("telvarin_earlier_view");
    for (const ServerSchema::ViewRevision& view : ServerSchema::ReportOrderRevisions(icu)) {
        if (!stale.contains(view.name))
            continue;
        const QString quoted = JetSql::quoteName(view.name);
        try {
            server.execute(QStringLiteral("BEGIN"));
            server.execute(QString(view.earlier).replace(QStringLiteral("CREATE VIEW ") + quoted,
                                                         QStringLiteral("CREATE TEMP VIEW ") + probe));
            if (holds(server,
                      QStringLiteral("SELECT CASE WHEN pg_get_viewdef(to_regclass(?)) = pg_get_viewdef(to_regclass(?)) "
                                     "THEN 1 ELSE 0 END"),
                      {quoted, QStringLiteral("pg_temp.") + probe}))
                server.execute(QString(view.current).replace(QStringLiteral("CREATE VIEW"),
                                                             QStringLiteral("CREATE OR REPLACE VIEW")));
            server.execute(QStringLiteral("DROP VIEW ") + probe);
            server.execute(QStringLiteral("COMMIT"));
        } catch (const DataError&) {
            try {
                server.execute(QStringLiteral("ROLLBACK"));
            } catch (const DataError&) {
            }
        }
    }
}

void upgradeServer(Backend& server)
{
    ensureTables(server, ContactUids::Table, {ContactUids::ServerStatement()});
    ensureTables(server, TelephonyTables::UnknownCallsTable, TelephonyTables::ServerStatements());
    ensureTables(server, SyncTables::State, SyncTables::ServerStatements());
    // The trash, the same way; without the right to make it, deletes stay final as they were.
    if (!holds(server, QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname = 'ContactsToTrash' AND NOT "
                                      "tgisinternal")))
        addTables(server, TrashTables::ServerStatements());
    ensureReportOrder(server);
}

}  // namespace

namespace StoreUpgrade {

void Run(Backend& store, StoreHooks::StoreKind kind)
{
    if (kind == StoreHooks::StoreKind::File)
        upgradeFile(store);
    else
        upgradeServer(store);
}

}  // namespace StoreUpgrade
