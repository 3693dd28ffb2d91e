#pragma once

#include "SqliteBackend.h"
#include "data/ValueConversion.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement on the SQLite file's handle.
class NativeStatement {
public:
    // Prepares and binds; throws DataError (the store's failure, described by the backend).
    NativeStatement(SqliteBackend& backend, const QString& sqliteSql, const QVariantList& binds = {});
    ~NativeStatement();
    NativeStatement(const NativeStatement&) = delete;
    NativeStatement& operator=(const NativeStatement&) = delete;

    // Steps once: true with a row ready, false when done. Throws DataError.
    bool next();
    int changes() const;
    sqlite3_stmt* get() const { return m_stmt; }
    sqlite3* handle() const { return m_handle; }

private:
    SqliteBackend& m_backend;
    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
    QVariantList m_binds;
};

void BindValue(sqlite3_stmt* statement, int index, const QVariant& value);
