#pragma once

#include "NativeStatement.h"
#include "data/Statement.h"

// One statement on the file and its rows, read through the C API.
class SqliteCursor : public Statement {
public:
    SqliteCursor(SqliteBackend& backend, const QString& sql, const QVariantList& binds = {});

    void bind(int index, const QVariant& value) override;
    void bindNull(int index) override;
    void bindText(int index, QByteArrayView utf8) override;
    int execute() override;
    void reset() override;
    qint64 lastInsertKey() override;

    bool next() override { return m_statement.next(); }
    int columnCount() const override;
    ColumnInfo columnInfo(int column) const override;
    CellType type(int column) const override;
    QByteArrayView bytes(int column) const override;
    qint64 integer(int column) const override;
    QByteArrayView cell(int column, CellType* cellType) const override;
    void beginRow() const override;
    void endRow() const override;
    // For reading the statement again with other values: reset it and bind them.
    sqlite3_stmt* statement() const { return m_st; }

private:
    NativeStatement m_statement;
    sqlite3_stmt* m_st;
    mutable char m_digits[24];
    mutable QByteArray m_real;
};
