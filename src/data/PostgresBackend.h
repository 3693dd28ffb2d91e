#pragma once

#include "Backend.h"

#include <QHash>
#include <QObject>
#include <memory>

struct pg_conn;

// A PostgreSQL server (an office's shared database), addressed by a postgresql:// URI. Qt's QPSQL
// driver makes the connection (so libpq's own ways to find a password work: a password file, a
// service file, the environment); the data layer's statements then run on the driver's libpq
// handle with text results, a row at a time into the record sets, every value bound.
//
// Names are created quoted, exactly as the file spells them; the Jet SQL's bare names are matched
// to them (any letter case) from the catalog read once at open.
class PostgresBackend : public Backend {
public:
    PostgresBackend(const QString& connectionName, const QString& uri);  // throws DataError
    ~PostgresBackend() override;

    QSqlDatabase& database() override { return m_db; }
    void close() override;
    QString translate(const QString& jetSql) override;
    std::unique_ptr<RowCursor> query(const QString& sql, const QVariantList& binds = {}) override;
    // Through a cursor of the server's, fetched in batches: the client holds one batch at a time.
    std::unique_ptr<RowCursor> queryInSteps(const QString& sql) override;
    int execute(const QString& sql, const QVariantList& binds = {}) override;
    qint64 insertRow(const QString& table, const QStringList& columns, const QVariantList& binds) override;
    std::optional<QString> realTable(const QString& name) override;
    QString keyExpression(const QString& table) override;
    QString sameValueCondition(const QString& quotedColumn) const override;
    std::vector<Reference> referencesTo(const QString& table) override;

    // The password typed at start-up, for every connection of this process; kept in memory only.
    static void setSessionPassword(const QString& password);
    static bool hasSessionPassword();
    // The channel the schema's triggers notify on when contacts change (the payload is the writing
    // session's process id on the server: a program ignores its own sessions).
    static QString contactsChannel() { return QStringLiteral("telvarin_contacts"); }
    // Whether the server session of that process id is one of this program's connections.
    static bool isOwnSession(int serverPid);
    // The application name the program's sessions show on the server unless the address sets one.
    static QString processTag();

    // Closes the connections kept for reuse (at the end of the program).
    static void closeIdle();
    static int idleCount();

    // The URI's parts as QPSQL takes them; throws DataError BadConnectionText.
    struct Address {
        QString host;
        int port = -1;
        QString database;
        QString user;
        QString password;
        QString options;  // "key=value;key=value" for the driver
    };
    static Address parseAddress(const QString& uri);
    // Opens `db` (a QPSQL database of the caller) on the address; throws DataError with the reason.
    static void openDatabase(QSqlDatabase& db, const QString& uri);
    // Whether `db` is open on a session the server has not ended (as far as its socket has told).
    static bool isSessionAlive(const QSqlDatabase& db);

protected:
    DataError queryError(const QSqlQuery& query, const QString& sql, const QVariantList& binds) override;

private:
    struct Relation {
        QString name;
        bool isTable = false;
        QString key;                   // the primary key's column, empty when none
        QHash<int, QString> columnAt;  // attribute number → name
    };
    friend class PgCursor;
    friend class PgBatchCursor;
    struct Idle;
    static std::vector<Idle>& idle();
    // Opens the session on m_db, takes libpq's handle and prepares the session for our statements.
    void logIn(const QString& uri);
    bool reuseIdle();

    void setUpSession();
    void ensureContactUids();
    void readCatalog();
    void listenForChanges();
    struct pg_result* run(const QString& sql, const QVariantList& binds);
    DataError resultError(struct pg_result* result, const QString& sql, const QVariantList& binds);
    DataError describeFailure(const QString& state, const QString& message, const QString& sql,
                              const QVariantList& binds);

    QSqlDatabase m_db;
    QString m_name;
    QString m_uri;
    pg_conn* m_conn = nullptr;
    bool m_icu = false;
    bool m_reused = false;  // a kept connection, no statement run on it yet
    // Shared with the batch cursors of queryInSteps: false once the connection is closed, after
    // which they touch it no more.
    std::shared_ptr<bool> m_cursorsUsable;
    QHash<QString, QString> m_names;        // lower-cased → spelled as in the catalog
    QHash<QString, unsigned> m_relationOf;  // lower-cased relation name → oid
    QHash<unsigned, Relation> m_relations;
};
