/*
 * Runs the program's statements on a PostgreSQL server through a QSqlDatabase opened with Qt's
 * QPSQL driver and the raw libpq handle beneath it. The constructor logs in, applies session
 * settings, reads the catalog of tables, columns and key columns into m_relations, m_relationOf
 * and m_names, and checks that the required tables exist; translate uses m_names and m_icu to turn
 * the program's SQL into PostgreSQL's. run is the shared path for execute, insertRow and
 * reserveKey: it numbers placeholders, sends every value as text, and when the session is lost or
 * silent it drops it and, outside a transaction, reconnects and sends once more. Backups and
 * restores run the pg_dump and pg_restore programs as child processes.
 */
#include "PostgresBackend.h"
#include "PostgresInternals.h"

#include "PostgresStatement.h"
#include "ServerListener.h"
#include "data/JetSql.h"
#include "data/StoreHooks.h"

#include <libpq-fe.h>
#include <sys/socket.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QFile>
#include <QStandardPaths>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// "… WHERE a = ? AND b = ?" → "… WHERE a = $1 AND b = $2"; quoted text is left alone.
QString numberedPlaceholders(const QString& sql)
{
    // Statements without any '?' are returned untouched, so they skip tokenizing.
    if (!sql.contains(u'?'))
        return sql;
    QString out;
    out.reserve(sql.size() + 8);
    int number = 0;
    // Working on tokens means only a bare '?' symbol is replaced; a '?' inside quoted text is
    // copied as written. Marks are numbered in the order they appear: "a = ? AND b = ?" gets $1,
    // then $2.
    for (const JetSql::Token& token : JetSql::tokenize(sql, JetSql::Dialect::Sqlite)) {
        if (token.kind == JetSql::Token::Symbol && token.text == u"?")
            out += u'$' + QString::number(++number);
        else
            out += sql.mid(token.position, token.length);
    }
    return out;
}

// Every value goes to the server as text; the server reads it as the type its place asks for.
QByteArray parameterText(const QVariant& raw, bool* isNull)
{
    // ToStoreValue runs first, so dates, times and booleans leave as ISO text and 0/1.
    const QVariant value = ToStoreValue(raw);
    *isNull = !value.isValid() || value.isNull();
    if (*isNull)
        return QByteArray();
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            // 17 significant digits are enough for any double to read back as the same number.
            return QByteArray::number(value.toDouble(), 'g', 17);
        case QMetaType::QByteArray:
            // PostgreSQL's hex input for binary data: the bytes 01 FF are sent as \x01ff.
            return QByteArrayLiteral("\\x") + value.toByteArray().toHex();
        default:
            return value.toString().toUtf8();
    }
}

}  // namespace

using namespace postgres;

void PostgresBackend::logIn(const QString& uri)
{
    // The QPSQL connection is opened first; the libpq handle is only taken from it after a
    // successful open.
    openDatabase(m_db, uri);
    m_conn = handleOf(m_db);
    if (!m_conn)
        throw DataError(DataErrors::Store, QCoreApplication::translate(
                                               "PostgresBackend", "The database driver gave no PostgreSQL handle."));
    // The session's server process id is recorded in ownSessions; dropSession removes it again.
    ownSessions().insert(PQbackendPID(m_conn));
    setUpSession();
}

PostgresBackend::PostgresBackend(const QString& connectionName, const QString& uri) : m_name(connectionName), m_uri(uri)
{
    // When reuseIdle reports true, construction ends there: no database is added, nothing is
    // checked and no listening starts.
    if (reuseIdle())
        return;
    try {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        // m_open is set before logIn because setUpSession runs statements through run, which
        // refuses them while m_open is false.
        m_open = true;
        logIn(uri);
        readCatalog();
        // Every table the program opens at start-up.
        for (const char* table : {"Contacts", "Calls", "Contact Types"})
            if (!realTable(QString::fromLatin1(table)))
                throw DataError(DataErrors::NotADatabase,
                                QCoreApplication::translate("PostgresBackend",
                                                            "The %1 is not a Telvarin database (it has no %2 table). "
                                                            "Create it with telvarin-createdb --server.")
                                    .arg(effectiveAddress(), QLatin1String(table)));
        StoreHooks::Opened(*this, StoreHooks::StoreKind::Server);
    } catch (...) {
        // Any failure closes what was opened, then rethrows; listening starts only after every
        // check has passed.
        close();
        throw;
    }
    ServerListener::instance().listen(uri);
}

PostgresBackend::~PostgresBackend()
{
    close();
}

void PostgresBackend::setUpSession()
{
    // ISO dates and times as the file keeps them; a row another user holds locked makes a
    // statement wait as long as the file's busy timeout, then fail as locked.
    execute(
        QStringLiteral("SET DateStyle = ISO, YMD; SET IntervalStyle = iso_8601; SET lock_timeout = 3000; "
                       "SET extra_float_digits = 1; SET client_min_messages = warning; SET statement_timeout = %1")
            .arg(statementSeconds() * 1000));
    // "Today" and "this week" in the report views are the program's, as in the file.
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    // The zone id is pasted into the SQL text, so only letters, digits and _ / + - are allowed.
    // Any other id leaves the server's own zone in place.
    static const QRegularExpression zoneName(QStringLiteral("^[A-Za-z0-9_/+-]+$"));
    if (zoneName.match(zone).hasMatch())
        execute(QStringLiteral("SET TimeZone = '%1'").arg(zone));
}

void PostgresBackend::reloadCatalog()
{
    readCatalog();
}

void PostgresBackend::readCatalog()
{
    // Gives one row per visible column of each table, partitioned table, view or materialized view
    // outside the system schemas. The key is the first column of the primary key index only
    // (indkey[0]), and it is null for views. The last column counts the und-x-icu collation.
    std::unique_ptr<RowCursor> rows = query(QStringLiteral(
        "SELECT c.oid, c.relname, c.relkind IN ('r', 'p'), a.attnum, a.attname, "
        "  (SELECT k.attname FROM pg_index i JOIN pg_attribute k ON k.attrelid = i.indrelid AND k.attnum = "
        "   i.indkey[0] WHERE i.indrelid = c.oid AND i.indisprimary), "
        "  (SELECT count(*) FROM pg_collation WHERE collname = 'und-x-icu') "
        "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "WHERE c.relkind IN ('r', 'p', 'v', 'm') AND pg_table_is_visible(c.oid) "
        "AND c.relnamespace NOT IN ('pg_catalog'::regnamespace, 'information_schema'::regnamespace)"));
    while (rows->next()) {
        const auto text = [&rows](int column) { return QString::fromUtf8(rows->bytes(column)); };
        const auto oid = unsigned(rows->integer(0));
        // The relation fields are set again on every one of its rows; columnAt gathers its columns
        // by attribute number.
        Relation& relation = m_relations[oid];
        relation.name = text(1);
        relation.isTable = rows->integer(2) != 0;
        relation.key = text(5);
        relation.columnAt.insert(int(rows->integer(3)), text(4));
        m_relationOf.insert(relation.name.toLower(), oid);
        // m_names maps the lower-case spelling of every table and column name to its exact
        // spelling; a column name used in several tables keeps a single entry.
        m_names.insert(relation.name.toLower(), relation.name);
        m_names.insert(text(4).toLower(), text(4));
        m_icu = rows->integer(6) > 0;
    }
}

QString PostgresBackend::translate(const QString& jetSql)
{
    return JetSql::toPostgres(jetSql, m_names, m_icu);
}

void PostgresBackend::dropSession()
{
    // The shared flag is set to false, so every cursor holding it knows its session is gone. It is
    // then released, so cursors made on the next session get a new flag.
    if (m_cursorsUsable) {
        *m_cursorsUsable = false;
        m_cursorsUsable.reset();
    }
    if (m_conn)
        ownSessions().remove(PQbackendPID(m_conn));
    m_conn = nullptr;
    if (m_db.isOpen())
        m_db.close();
}

void PostgresBackend::reconnect()
{
    dropSession();
    // A restart takes the server a moment or two: the tries are spaced over about two seconds, and
    // end early when one waited for a silent server (its wait is bounded by the login's limit).
    const int pauses[] = {0, 500, 1500};
    QString reason;
    for (const int pause : pauses) {
        if (pause > 0)
            QThread::msleep(pause);
        QElapsedTimer took;
        took.start();
        try {
            logIn(m_uri);
            return;
        } catch (const DataError& error) {
            dropSession();
            if (error.number() != DataErrors::ServerUnreachable)
                throw;
            reason = error.description();
            // A try that took over two seconds waited on a silent server, so further tries would
            // wait just as long.
            if (took.elapsed() > 2000)
                break;
        }
    }
    // After the last failed try, the reason of that try is reported.
    throw lostError(reason);
}

PGresult* PostgresBackend::run(const QString& sql, const QVariantList& binds)
{
    if (!m_open)
        throw DataError(DataErrors::NotOpen,
                        QCoreApplication::translate("PostgresBackend", "The connection to the database is closed."));
    // The rows of a cursor stay with the session that declared it: a new session cannot go on with them.
    const bool ofCursor = sql.startsWith(QLatin1String("FETCH ")) || sql.startsWith(QLatin1String("CLOSE "));
    if (!m_conn) {
        if (ofCursor)
            throw lostError(QCoreApplication::translate("PostgresBackend", "the rows being read are gone with it."));
        reconnect();
    }
    const QByteArray text = numberedPlaceholders(sql).toUtf8();
    std::vector<QByteArray> values(size_t(binds.size()));
    std::vector<const char*> pointers(size_t(binds.size()));
    for (qsizetype i = 0; i < binds.size(); ++i) {
        bool isNull = false;
        values[size_t(i)] = parameterText(binds[i], &isNull);
        // A null pointer sends SQL NULL. The values vector keeps the bytes alive until both sends
        // are done.
        pointers[size_t(i)] = isNull ? nullptr : values[size_t(i)].constData();
    }
    bool timedOut = false;
    const auto send = [&] {
        const Watch watch(m_conn);
        // Without values, PQexec is used, which allows several statements. With values,
        // PQexecParams leaves every parameter type to the server and asks for text results.
        PGresult* sent = binds.isEmpty() ? PQexec(m_conn, text.constData())
                                         : PQexecParams(m_conn, text.constData(), int(binds.size()), nullptr,
                                                        pointers.data(), nullptr, nullptr, 0);
        timedOut = watch.fired();
        return sent;
    };
    // Read before sending, because after a failure the session can no longer be asked.
    const bool outsideTransaction = PQtransactionStatus(m_conn) == PQTRANS_IDLE;
    PGresult* result = send();
    ExecStatusType status = PQresultStatus(result);
    // Only a failed result on a broken session, or one the watch cut short, counts as a lost
    // session. An ordinary SQL error on a live session falls through to resultError.
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && (timedOut || PQstatus(m_conn) != CONNECTION_OK)) {
        // The session is gone (a restart, an administrator, a network) or the server stopped answering.
        const QString detail = QString::fromUtf8(PQerrorMessage(m_conn));
        PQclear(result);
        const QString where = effectiveAddress();
        dropSession();
        if (timedOut)
            throw silentServer(where);
        // Inside a transaction, the earlier statements of that transaction are gone with the
        // session, so this one is not sent again.
        if (!outsideTransaction)
            throw lostError(detail +
                            QCoreApplication::translate("PostgresBackend", " The unfinished work was not stored."));
        if (ofCursor)
            throw lostError(QCoreApplication::translate("PostgresBackend", "the rows being read are gone with it."));
        // A statement outside a transaction is sent once more on a new session. Sent twice, it does no
        // harm: reads read, a save names the row's old values (or a reserved key) and finds itself.
        reconnect();
        // The second send is the last: if it is also lost, the error is thrown without a further
        // reconnect.
        result = send();
        status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK &&
            (timedOut || PQstatus(m_conn) != CONNECTION_OK)) {
            const QString again = QString::fromUtf8(PQerrorMessage(m_conn));
            PQclear(result);
            dropSession();
            throw timedOut ? silentServer(where) : lostError(again);
        }
    }
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
        return result;
    // The error is built before PQclear, because resultError reads the result.
    const DataError error = resultError(result, sql, binds);
    PQclear(result);
    throw error;
}

QSqlQuery PostgresBackend::execQuery(const QString& jetSql, const QVariantList& binds)
{
    // A session dropped while the backend is still open is reconnected before the driver is used.
    if (!m_conn) {
        if (!m_open)
            throw DataError(DataErrors::NotOpen, QCoreApplication::translate(
                                                     "PostgresBackend", "The connection to the database is closed."));
        reconnect();
    }
    const Watch watch(m_conn);
    try {
        return Backend::execQuery(jetSql, binds);
    } catch (const DataError& error) {
        // An error on a live session, with the watch not fired, is an ordinary statement error and
        // is rethrown unchanged.
        if (!watch.fired() && PQstatus(m_conn) == CONNECTION_OK)
            throw;
        const QString where = effectiveAddress();
        dropSession();
        if (watch.fired())
            throw silentServer(where);
        throw lostError(error.description());
    }
}

int PostgresBackend::execute(const QString& sql, const QVariantList& binds)
{
    ResultHolder result(run(sql, binds));
    // PQcmdTuples gives the affected row count as text, or empty text for commands that count
    // nothing; atoi turns empty text into 0.
    return std::atoi(PQcmdTuples(result.get()));
}

std::unique_ptr<Statement> PostgresBackend::prepare(const QString& sql)
{
    return std::make_unique<PostgresStatement>(*this, sql);
}

bool PostgresBackend::inTransaction()
{
    return m_conn && PQtransactionStatus(m_conn) != PQTRANS_IDLE;
}

qint64 PostgresBackend::insertRow(const QString& table, const QStringList& columns, const QVariantList& binds)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    // The table arrives quoted. This strips the outer quotes and undoubles inner ones: "Contact
    // ""A""" becomes Contact "A".
    const QString unquoted = table.mid(1, table.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    const QString sql =
        (columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))) +
        QStringLiteral(" RETURNING ") + keyExpression(unquoted);
    ResultHolder result(run(sql, binds));
    // RETURNING gives the new row's key; if no row comes back, the result is 0.
    return PQntuples(result.get()) > 0 ? std::atoll(PQgetvalue(result.get(), 0, 0)) : 0;
}

std::optional<qint64> PostgresBackend::reserveKey(const QString& table)
{
    const QString key = keyExpression(table);
    // pg_get_serial_sequence takes the quoted table name and the bare column name. The key's
    // surrounding quotes are stripped for the second one.
    ResultHolder result(run(QStringLiteral("SELECT nextval(pg_get_serial_sequence(?, ?))"),
                            {JetSql::quoteName(table), key.mid(1, key.size() - 2)}));
    // A null result means the key column has no sequence of its own.
    if (PQntuples(result.get()) == 0 || PQgetisnull(result.get(), 0, 0))
        return std::nullopt;
    return std::atoll(PQgetvalue(result.get(), 0, 0));
}

std::optional<QString> PostgresBackend::realTable(const QString& name)
{
    const auto oid = m_relationOf.constFind(name.toLower());
    // Lookup ignores case. Views and tables without a key column give nullopt; otherwise the exact
    // spelling is returned.
    if (oid == m_relationOf.constEnd() || !m_relations.value(*oid).isTable || m_relations.value(*oid).key.isEmpty())
        return std::nullopt;
    return m_relations.value(*oid).name;
}

QString PostgresBackend::keyExpression(const QString& table)
{
    // An unknown table maps to oid 0, whose default Relation has an empty key, so it ends in the
    // error below.
    const QString key = m_relations.value(m_relationOf.value(table.toLower())).key;
    if (key.isEmpty())
        throw DataError(DataErrors::NotUpdatable,
                        QCoreApplication::translate("PostgresBackend", "The table '%1' has no key column.").arg(table));
    return JetSql::quoteName(key);
}

QString PostgresBackend::sameValueCondition(const QString& quotedColumn) const
{
    // IS NOT DISTINCT FROM also matches NULL to NULL, where '=' would give no match.
    return quotedColumn + QStringLiteral(" IS NOT DISTINCT FROM ?");
}

std::vector<Backend::Reference> PostgresBackend::referencesTo(const QString& table)
{
    std::vector<Reference> references;
    const auto oid = m_relationOf.constFind(table.toLower());
    if (oid == m_relationOf.constEnd())
        return references;
    // Foreign keys that point at the table. Only the first column of each is read (the key arrays
    // start at 1), ordered by referring table and then by constraint name.
    std::unique_ptr<RowCursor> rows = query(
        QStringLiteral("SELECT c.conrelid::oid::bigint, child.attname, parent.attname FROM pg_constraint c "
                       "JOIN pg_attribute child ON child.attrelid = c.conrelid AND child.attnum = c.conkey[1] "
                       "JOIN pg_attribute parent ON parent.attrelid = c.confrelid AND parent.attnum = c.confkey[1] "
                       "WHERE c.contype = 'f' AND c.confrelid = ?::oid ORDER BY c.conrelid, c.conname"),
        {qlonglong(*oid)});
    while (rows->next())
        references.push_back({m_relations.value(unsigned(rows->integer(0))).name, QString::fromUtf8(rows->bytes(1)),
                              QString::fromUtf8(rows->bytes(2))});
    return references;
}

QString PostgresBackend::runClient(const QString& program, const QStringList& arguments) const
{
    // The PATH is searched first, then one fixed folder of PostgreSQL's client programs.
    QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(program, {QStringLiteral("/usr/lib/postgresql/15/bin")});
    if (path.isEmpty())
        throw DataError(DataErrors::Store,
                        QStringLiteral("%1 is not installed, so Telvarin cannot copy the server's database. Install "
                                       "PostgreSQL's client programs (the package postgresql-client), or ask the "
                                       "server's administrator for a backup.")
                            .arg(program));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The session password reaches the child through PGPASSWORD. The full address goes in
    // --dbname, which these client programs accept as a connection URI.
    if (!sessionPassword().isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), sessionPassword());
    process.setProcessEnvironment(environment);
    process.start(path, arguments + QStringList{QStringLiteral("--dbname=") + m_uri});
    // Waits without a time limit. The result is empty on success; otherwise it is the child's
    // error output, or Qt's process error text when that output is empty.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString output = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return output.isEmpty() ? process.errorString() : output;
    }
    return QString();
}

void PostgresBackend::backupTo(const QString& target)
{
    // Any old file at the target is removed first, and a partly written file is removed on every
    // failure, so the target never holds a bad backup.
    QFile::remove(target);
    const QString failed =
        runClient(QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--file=") + target});
    if (!failed.isEmpty()) {
        QFile::remove(target);
        throw DataError(DataErrors::Store, QStringLiteral("The backup '%1' could not be made: %2").arg(target, failed));
    }
    const QString check = checkBackup(target);
    if (!check.isEmpty()) {
        QFile::remove(target);
        throw DataError(DataErrors::Store, QStringLiteral("The backup '%1' could not be made: %2").arg(target, check));
    }
}

QString PostgresBackend::checkBackup(const QString& file)
{
    if (!QFile::exists(file))
        return QStringLiteral("there is no such file");
    QString path = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
    if (path.isEmpty())
        return QStringLiteral("pg_restore is not installed (the package postgresql-client)");
    QProcess process;
    process.start(path, {QStringLiteral("--list"), file});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // pg_restore --list prints the archive's contents; the backup must list the Contacts table of
    // the public schema.
    if (!process.readAllStandardOutput().contains("TABLE public Contacts"))
        return QStringLiteral("it holds no Contacts table");
    return QString();
}

void PostgresBackend::restoreFrom(const QString& file)
{
    // The file is checked before anything is run, so a bad file leaves the database as it was.
    const QString check = checkBackup(file);
    if (!check.isEmpty())
        throw DataError(DataErrors::NotADatabase,
                        QStringLiteral("'%1' cannot be restored: %2. Nothing was changed.").arg(file, check));
    const QString failed =
        runClient(QStringLiteral("pg_restore"), {QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                                                 QStringLiteral("--no-owner"), QStringLiteral("--single-transaction"),
                                                 QStringLiteral("--exit-on-error"), file});
    if (!failed.isEmpty())
        throw DataError(DataErrors::Store,
                        QStringLiteral("'%1' could not be restored (nothing was changed): %2").arg(file, failed));
    // The catalog is read again because the restored tables are new relations with new oids.
    readCatalog();
}
