/*
 * Wraps one sqlite3 statement, prepared on the backend's current handle with its values bound at
 * construction. next steps it and turns any failure into the backend's DataError, which quotes the
 * SQL and the values kept here. BindValue maps each QVariant, after ToStoreValue, to one of
 * SQLite's storage classes.
 */
#include "NativeStatement.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTime>

NativeStatement::NativeStatement(SqliteBackend& backend, const QString& sqliteSql, const QVariantList& binds)
    : m_backend(backend), m_sql(sqliteSql), m_binds(binds)
{
    m_handle = backend.handle();
    // A null handle means the Qt connection is closed or gave no SQLite handle, so nothing can be
    // prepared.
    if (!m_handle)
        throw DataError(DataErrors::NotOpen,
                        QCoreApplication::translate("NativeStatement", "The connection to the database is closed."));
    const QByteArray utf8 = sqliteSql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_handle, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        // Code and message are read before finalizing, so the DataError describes the prepare
        // failure itself.
        const int code = sqlite3_extended_errcode(m_handle);
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_handle));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw m_backend.storeError(code, message, m_sql, m_binds);
    }
    // SQLite parameters count from 1: list entry 0 binds the first "?".
    for (int i = 0; i < binds.size(); ++i)
        BindValue(m_stmt, i + 1, binds[i]);
}

NativeStatement::~NativeStatement()
{
    sqlite3_finalize(m_stmt);
}

bool NativeStatement::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Read before the reset below, so the error reported is the step's own.
    const int code = sqlite3_extended_errcode(m_handle);
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_handle));
    // Releases the statement's locks before the connection looks around to describe the failure.
    sqlite3_reset(m_stmt);
    throw m_backend.storeError(code, message, m_sql, m_binds);
}

int NativeStatement::changes() const
{
    // Counts the rows changed by the handle's most recent INSERT, UPDATE or DELETE, which is this
    // statement's after it has run.
    return sqlite3_changes(m_handle);
}

void BindValue(sqlite3_stmt* statement, int index, const QVariant& raw)
{
    const QVariant value = ToStoreValue(raw);
    // Both an invalid and a null value bind SQL NULL.
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            sqlite3_bind_int64(statement, index, value.toLongLong());
            return;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            // SQLite stores only signed 64-bit integers, so the value is cast: 2^63 is stored as
            // -2^63.
            sqlite3_bind_int64(statement, index, qint64(value.toULongLong()));
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(statement, index, value.toDouble());
            return;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as the local QByteArray is gone once
            // this returns.
            sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            return;
        }
        default: {
            // Every other type, dates and strings included, is bound as the UTF-8 text of
            // QVariant::toString.
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
}
