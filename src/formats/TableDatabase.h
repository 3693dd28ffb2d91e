#pragma once

#include "TableCursor.h"

#include <QStringList>
#include <memory>

// A database of named tables that can be read: a Jet or ACE file (JetReader), or whatever a test
// puts in its place. Reading only; nothing here ever writes to the source.
class TableDatabase {
public:
    virtual ~TableDatabase() = default;

    // The user's tables, in the database's own order (no system tables).
    virtual QStringList tableNames() const = 0;
    // The table of that exact name, positioned before its first row. Throws DataError.
    virtual std::unique_ptr<TableCursor> openTable(const QString& name) const = 0;
};
