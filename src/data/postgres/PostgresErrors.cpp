/*
 * Turns the server's failures into DataError kinds with translated messages a user can act on.
 * libpq results come in through resultError and QPSQL query failures through queryError, and both
 * pass the SQLSTATE and message to describeFailure. silentServer and lostError build the
 * ServerUnreachable errors for a server that stopped answering or a session that ended.
 */
#include "PostgresBackend.h"
#include "PostgresInternals.h"

#include <libpq-fe.h>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

// The server's failures as errors a user can act on.

DataError PostgresBackend::silentServer(const QString& where)
{
    // The seconds reported are the statement limit plus five, the same bound Watch uses by
    // default: a 30-second limit is reported as 35.
    return DataError(DataErrors::ServerUnreachable,
                     QCoreApplication::translate("PostgresErrors",
                                                 "The database server (%1) did not answer within %2 seconds. It may be "
                                                 "overloaded or stopped; nothing was changed by the step that waited.")
                         .arg(where)
                         .arg(statementSeconds() + 5));
}

DataError PostgresBackend::lostError(const QString& detail) const
{
    // effectiveAddress names the host, port and database libpq resolved, or the address's when no
    // session is open; the detail is trimmed of surrounding whitespace.
    return DataError(
        DataErrors::ServerUnreachable,
        QCoreApplication::translate("PostgresErrors", "The connection to the database server (%1) was lost: %2")
            .arg(effectiveAddress(), detail.trimmed()));
}

DataError PostgresBackend::queryError(const QSqlQuery& query, const QString& sql, const QVariantList& binds)
{
    // QPSQL's native code is the SQLSTATE.
    return describeFailure(query.lastError().nativeErrorCode(), query.lastError().databaseText(), sql, binds);
}

DataError PostgresBackend::resultError(PGresult* result, const QString& sql, const QVariantList& binds)
{
    // A result without a primary message field takes the connection's last error message instead.
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    // A missing SQLSTATE becomes an empty string, which describeFailure classes as a lost
    // connection.
    return describeFailure(QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)),
                           QString::fromUtf8(primary ? primary : PQerrorMessage(m_conn)).trimmed(), sql, binds);
}

// Whether a statement of the data layer changes rows (rather than reading them).
bool PostgresBackend::writes(const QString& sql)
{
    static const QRegularExpression changing(
        QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|CREATE|ALTER|DROP|TRUNCATE|COPY)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Only the statement's first word counts, so a SELECT … FOR UPDATE counts as a read; \b stops
    // a longer word such as INSERTED from matching.
    return changing.match(sql).hasMatch();
}

// The order of the checks matters: exact codes come before the class prefixes that contain them
// (23503 before 23, 42P01 and 42501 before 42), and the lost-connection test comes last, so a live
// session's server error keeps its own kind.
DataError PostgresBackend::describeFailure(const QString& state, const QString& message, const QString& sql,
                                           const QVariantList& binds)
{
    if (state == u"42P01")  // in the file's words, which people and checks know
        return DataError(
            DataErrors::SyntaxError,
            QCoreApplication::translate("PostgresErrors", "The query cannot be run: no such table (%1).").arg(message));
    if (state == u"23503") {
        // A foreign-key refusal on a DELETE means other rows still refer to the row, and
        // describeDeleteRefusal words it from the statement and its binds.
        if (isDelete(sql))
            return DataError(DataErrors::StillReferenced, describeDeleteRefusal(sql, binds));
        return DataError(
            DataErrors::Constraint,
            QCoreApplication::translate("PostgresErrors",
                                        "The change refers to a row that does not exist in a related table, or "
                                        "other rows still refer to the value being changed (%1).")
                .arg(message));
    }
    if (state == u"23505")
        return DataError(DataErrors::Constraint,
                         QCoreApplication::translate(
                             "PostgresErrors", "The change would store a value twice where it must be unique (%1).")
                             .arg(message));
    if (state == u"23502")
        return DataError(
            DataErrors::Constraint,
            QCoreApplication::translate("PostgresErrors", "A required value is missing (%1).").arg(message));
    if (state.startsWith(u"23"))
        return DataError(
            DataErrors::Constraint,
            QCoreApplication::translate("PostgresErrors", "The change was refused by a rule of the database (%1).")
                .arg(message));
    if (state == u"55P03" || state == u"40P01" || state == u"40001")
        return DataError(
            DataErrors::Locked,
            QCoreApplication::translate("PostgresErrors",
                                        "The row is locked by another user (waited %1 seconds). Try again when the "
                                        "other user has finished.")
                .arg(3));
    // 57014 is a canceled statement, reported with the statement limit that stopped it.
    if (state == u"57014")
        return DataError(
            DataErrors::ServerUnreachable,
            QCoreApplication::translate("PostgresErrors",
                                        "The database server took longer than %1 seconds over a step and stopped it; "
                                        "nothing of that step was changed. Try again when the server is less busy.")
                .arg(statementSeconds()));
    if (state.startsWith(u"22"))
        return DataError(
            DataErrors::TypeMismatch,
            QCoreApplication::translate("PostgresErrors", "A value does not fit its column (%1).").arg(message));
    // Missing privilege on a read is NoReadPermission; on a statement that writes, it falls
    // through to ReadOnly along with 25006.
    if (state == u"42501" && !writes(sql))
        return DataError(
            DataErrors::NoReadPermission,
            QCoreApplication::translate("PostgresErrors",
                                        "The database cannot be read: %1. Ask the administrator of the server for "
                                        "access to Telvarin's tables.")
                .arg(message));
    if (state == u"25006" || state == u"42501")
        return DataError(
            DataErrors::ReadOnly,
            QCoreApplication::translate("PostgresErrors", "The database cannot be written: %1.").arg(message));
    if (state.startsWith(u"42"))
        return DataError(DataErrors::SyntaxError,
                         QCoreApplication::translate("PostgresErrors", "The query cannot be run: %1.").arg(message));
    // Class 08, an empty SQLSTATE, or a handle that is null or not CONNECTION_OK all mean the
    // session is gone.
    if (state.startsWith(u"08") || state.isEmpty() || !m_conn || PQstatus(m_conn) != CONNECTION_OK)
        return DataError(
            DataErrors::ServerUnreachable,
            QCoreApplication::translate("PostgresErrors", "The connection to the database server was lost: %1")
                .arg(message));
    // Any other failure keeps the server's message as it stands.
    return DataError(DataErrors::Store, message);
}
