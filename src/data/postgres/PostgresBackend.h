#pragma once

#include "data/Backend.h"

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
    // Open from the constructor to close(), also while its session is lost: the next statement
    // logs in again.
    bool isOpen() override { return m_open; }
    void close() override;
    QString translate(const QString& jetSql) override;
    std::unique_ptr<RowCursor> query(const QString& sql, const QVariantList& binds = {}) override;
    // Through a cursor of the server's, fetched in batches: the client holds one batch at a time.
    std::unique_ptr<RowCursor> queryInSteps(const QString& sql) override;
    int execute(const QString& sql, const QVariantList& binds = {}) override;
    std::unique_ptr<Statement> prepare(const QString& sql) override;
    bool inTransaction() override;
    qint64 insertRow(const QString& table, const QStringList& columns, const QVariantList& binds) override;
    std::optional<qint64> reserveKey(const QString& table) override;
    QSqlQuery execQuery(const QString& jetSql, const QVariantList& binds) override;
    std::optional<QString> realTable(const QString& name) override;
    void reloadCatalog() override;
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

    // How long a login may take, and a statement may run on the server (seconds): the settings'
    // limits for every connection of the process. A statement whose answer has not come a few
    // seconds past its limit (a server that stopped answering) fails with ServerUnreachable.
    static void setWaits(int connectSeconds, int statementSeconds);
    static int connectSeconds();
    static int statementSeconds();

    // The URI's parts as QPSQL takes them; throws DataError BadConnectionText.
    struct Address {
        QString host;
        int port = -1;
        QString database;
        QString user;
        QString password;
        QString options;  // "key=value;key=value" for the driver
        // "database \"contacts\" on db.office port 5432", as the program reports it.
        QString describe() const;
    };
    static Address parseAddress(const QString& uri);
    // The host, port and database the session is on, as libpq resolved them; the address's when
    // no session is open.
    QString effectiveAddress() const;

    // Bounds a blocking libpq call on `conn`: past `milliseconds` its socket is shut down, so the call
    // returns with the connection broken; fired() then tells that the server did not answer in time.
    class Watch {
    public:
        explicit Watch(pg_conn* conn, int milliseconds = statementSeconds() * 1000 + 5000);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
        bool fired() const;

    private:
        quint64 m_id = 0;
    };
    // The error of a server that did not answer within the statement limit.
    static DataError silentServer(const QString& where);
    // Opens `db` (a QPSQL database of the caller) on the address; throws DataError with the reason.
    static void openDatabase(QSqlDatabase& db, const QString& uri);
    // Whether the server of the address accepts connections now (no login: a quick question, bounded
    // by the login's limit). Any thread.
    static bool serverAnswers(const QString& uri);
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
    // Forgets a session the server ended or that stopped answering; the cursors of its reads go with it.
    void dropSession();
    // Logs in again after the session was lost, with a few spaced tries; throws ServerUnreachable
    // when the server stays away.
    void reconnect();
    DataError lostError(const QString& detail) const;

    void setUpSession();
    // pg_dump's custom format, restored with pg_restore, where the client programs are installed.
    void backupTo(const QString& target) override;
    QString backupSuffix() const override { return QStringLiteral(".dump"); }
    QString checkBackup(const QString& file) override;
    void restoreFrom(const QString& file) override;

private:
    // Runs one of PostgreSQL's client programs on this database; its error output when it failed.
    QString runClient(const QString& program, const QStringList& arguments) const;
    void readCatalog();
    void listenForChanges();
    struct pg_result* run(const QString& sql, const QVariantList& binds);
    DataError resultError(struct pg_result* result, const QString& sql, const QVariantList& binds);
    static bool writes(const QString& sql);
    DataError describeFailure(const QString& state, const QString& message, const QString& sql,
                              const QVariantList& binds);

    QSqlDatabase m_db;
    QString m_name;
    QString m_uri;
    pg_conn* m_conn = nullptr;
    bool m_icu = false;
    bool m_open = false;
    // Shared with the batch cursors of queryInSteps: false once the connection is closed, after
    // which they touch it no more.
    std::shared_ptr<bool> m_cursorsUsable;
    // Reads in steps inside the transaction queryInSteps began for them; it ends with the last.
    int m_stepReads = 0;
    QHash<QString, QString> m_names;        // lower-cased → spelled as in the catalog
    QHash<QString, unsigned> m_relationOf;  // lower-cased relation name → oid
    QHash<unsigned, Relation> m_relations;
};
