#pragma once

#include "DataError.h"
#include "RowCursor.h"
#include "Statement.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

// One store behind a Connection: the SQLite file or a PostgreSQL server. A backend speaks its own
// dialect; statements handed to it use "double-quoted" names and ? for every bound value. Every
// failure leaves as a DataError a user can act on.
class Backend {
public:
    struct Reference {
        QString childTable;
        QString childColumn;
        QString parentColumn;  // empty: the parent's key
    };

    virtual ~Backend() = default;

    virtual QSqlDatabase& database() = 0;
    virtual bool isOpen() { return database().isOpen(); }
    virtual void close() = 0;
    // The program's Jet SQL in this store's dialect.
    virtual QString translate(const QString& jetSql) = 0;
    // A statement of the data layer with bound values; its rows.
    virtual std::unique_ptr<RowCursor> query(const QString& sql, const QVariantList& binds = {}) = 0;
    // The same rows for reading a few at a time (a long report): a store may then keep only some of
    // them in memory at once.
    virtual std::unique_ptr<RowCursor> queryInSteps(const QString& sql) { return query(sql); }
    // A statement that changes rows: how many it changed.
    virtual int execute(const QString& sql, const QVariantList& binds = {}) = 0;
    // A statement of the data layer prepared once, for running many times with other values.
    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;
    // One transaction around many statements; beginning it takes the write lock at once where the
    // store has one, so that what was read inside it stays true until the commit.
    virtual void beginTransaction() { execute(QStringLiteral("BEGIN")); }
    virtual void commitTransaction() { execute(QStringLiteral("COMMIT")); }
    // Nothing when no transaction is open (a failed commit may have ended it already).
    void rollbackTransaction();
    virtual bool inTransaction() = 0;
    // For a database being built that nobody else sees until it is put in place: writing without a
    // journal and without waiting for the disk (true), then back to the usual journal (false).
    // Stores that know no such thing ignore it.
    virtual void setBulkLoad(bool /*bulk*/) {}
    // Inserts one row; the key the store gave it. `columns` quoted, one ? per column in `binds`.
    virtual qint64 insertRow(const QString& table, const QStringList& columns, const QVariantList& binds) = 0;
    // A key for a row about to be inserted into `table`, given out once: an insert that names it can be
    // sent again after a lost answer and found rather than stored twice. Nothing when the store gives
    // keys only as it inserts (the file, on one machine, never loses an answer).
    virtual std::optional<qint64> reserveKey(const QString& /*table*/) { return std::nullopt; }
    // The table's name as the store spells it, when `name` is a table (not a view) of the database.
    virtual std::optional<QString> realTable(const QString& name) = 0;
    // Tables or views were added or replaced behind the store's back: what it read of them at open
    // is read again.
    virtual void reloadCatalog() {}
    // What names a row of `table` in a statement: SQLite's rowid, the key column on a server.
    virtual QString keyExpression(const QString& table) = 0;
    // "column holds exactly this bound value (null included)", for the optimistic update.
    virtual QString sameValueCondition(const QString& quotedColumn) const = 0;
    // The foreign keys of other tables that point at `table`.
    virtual std::vector<Reference> referencesTo(const QString& table) = 0;
    // The two statements of a shape read in steps (Jet SQL): cursors giving the same rows, cheaper
    // than running them; nothing when the store knows no better way than running them.
    struct ShapeCursors {
        std::unique_ptr<RowCursor> parent;
        std::unique_ptr<RowCursor> child;
    };
    virtual std::optional<ShapeCursors> shapeCursors(const QString& /*parentSql*/, const QString& /*childSql*/)
    {
        return std::nullopt;
    }
    // A whole copy of the store in the file `target`, as of one moment, taken while others go on
    // working, and checked; `backupSuffix()` is the ending such a file gets. Throws DataError
    // (nothing is left at `target` then).
    virtual void backupTo(const QString& target);
    virtual QString backupSuffix() const { return QStringLiteral(".mdb"); }
    // Whether `file` is a copy backupTo could have made, intact; the reason when not (empty: it is).
    virtual QString checkBackup(const QString& file);
    // Replaces the whole store by the copy in `file` (checked first). Throws DataError with nothing
    // changed.
    virtual void restoreFrom(const QString& file);
    // A Jet SQL statement through Qt's own query object, for callers that want one.
    virtual QSqlQuery execQuery(const QString& jetSql, const QVariantList& binds);

protected:
    // Closes the store's own connection of Qt's and forgets its name (nothing when the name is empty).
    static void dropDatabase(QSqlDatabase& db, QString& name);
    // "DELETE FROM t WHERE …" refused because rows of other tables still use the rows: says which
    // and how many.
    QString describeDeleteRefusal(const QString& sql, const QVariantList& binds);
    // Whether a failed statement is a DELETE.
    static bool isDelete(const QString& sql);
    virtual DataError queryError(const QSqlQuery& query, const QString& sql, const QVariantList& binds) = 0;
};
