#pragma once

#include "data/Backend.h"

struct sqlite3;

// The Contacts.mdb file: a SQLite database of its own QSqlDatabase, with foreign keys on, WAL
// journaling, a busy timeout and a Unicode case-folding `like` registered on the handle. The data
// layer's own statements run through the C API (NativeStatement): a QVariant per cell through
// QSqlQuery costs several times the reading itself.
//
// Opening never creates, truncates or alters the file: a missing file, a file that is not a SQLite
// database with our tables, or a locked file throws DataError.
class SqliteBackend : public Backend {
public:
    SqliteBackend(const QString& connectionName, const QString& path);  // throws DataError
    ~SqliteBackend() override;

    QSqlDatabase& database() override { return m_db; }
    void close() override;
    QString translate(const QString& jetSql) override;
    std::unique_ptr<RowCursor> query(const QString& sql, const QVariantList& binds = {}) override;
    int execute(const QString& sql, const QVariantList& binds = {}) override;
    std::unique_ptr<Statement> prepare(const QString& sql) override;
    void beginTransaction() override;
    bool inTransaction() override;
    void setBulkLoad(bool bulk) override;
    qint64 insertRow(const QString& table, const QStringList& columns, const QVariantList& binds) override;
    std::optional<QString> realTable(const QString& name) override;
    QString keyExpression(const QString& table) override;
    QString sameValueCondition(const QString& quotedColumn) const override;
    std::vector<Reference> referencesTo(const QString& table) override;
    std::optional<ShapeCursors> shapeCursors(const QString& parentSql, const QString& childSql) override;

    void backupTo(const QString& target) override;
    QString checkBackup(const QString& file) override;
    void restoreFrom(const QString& file) override;

    sqlite3* handle() const;
    qint64 lastInsertRowid() const;
    // A failure of the store as a DataError a user can act on; `sql` and `binds` are the failed
    // statement's, used to describe it.
    DataError storeError(int extendedCode, const QString& storeMessage, const QString& sql = QString(),
                         const QVariantList& binds = {});
    // How long a statement waits for another connection's lock before it fails with Locked.
    static int busyTimeoutMs() { return 3000; }

protected:
    DataError queryError(const QSqlQuery& query, const QString& sql, const QVariantList& binds) override;

private:
    void openFile();

    QSqlDatabase m_db;
    QString m_name;
    QString m_path;
    // The settings a bulk load replaced, given back when it ends.
    QByteArray m_synchronous;
    QByteArray m_cacheSize;
};
