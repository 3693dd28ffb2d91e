#pragma once

#include "data/Statement.h"

#include <QString>
#include <QVariantList>
#include <memory>

class PostgresBackend;

// A statement on the server: its values are kept here and sent with it each time it runs, so that a
// session the program logged in again runs it as well as the first (a statement prepared on the
// server would be gone with the session it was prepared on).
class PostgresStatement : public Statement {
public:
    PostgresStatement(PostgresBackend& backend, const QString& sql);

    void bind(int index, const QVariant& value) override;
    void bindNull(int index) override;
    void bindText(int index, QByteArrayView utf8) override;
    int execute() override;
    void reset() override;
    qint64 lastInsertKey() override;

    bool next() override;
    int columnCount() const override;
    ColumnInfo columnInfo(int column) const override;
    CellType type(int column) const override { return m_rows->type(column); }
    QByteArrayView bytes(int column) const override { return m_rows->bytes(column); }
    qint64 integer(int column) const override { return m_rows->integer(column); }

private:
    // The rows of this run, asked for at the first step.
    RowCursor& rows() const;

    PostgresBackend& m_backend;
    QString m_sql;
    QVariantList m_binds;
    mutable std::unique_ptr<RowCursor> m_rows;
};
