#include "PostgresBackend.h"
#include "PostgresInternals.h"

#include <libpq-fe.h>
#include <malloc.h>
#include <QCoreApplication>
#include "data/ValueConversion.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

// The rows of a statement on the server: a whole result at once, or a server cursor read in batches.

namespace {

// Type numbers of the catalog's built-in types.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimeOid = 1083,
    NumericOid = 1700,
};

ColumnKind kindOf(Oid type)
{
    switch (type) {
        case Int8Oid:
        case Int2Oid:
        case Int4Oid:
        case OidOid:
        case BoolOid:
            return ColumnKind::Integer;
        case Float4Oid:
        case Float8Oid:
        case NumericOid:
            return ColumnKind::Real;
        case DateOid:
            return ColumnKind::Date;
        case TimeOid:
            return ColumnKind::Time;
        case ByteaOid:
            return ColumnKind::Blob;
        default:
            return ColumnKind::Text;
    }
}

}  // namespace

using namespace postgres;

// The rows of one statement's result, read with their column types; the result stays whole in
// memory (one round trip), each row is encoded by the record set as it goes.
// A large result is thousands of small blocks, which stay in the heap once it is freed: the contacts'
// list would hold its rows twice over, once in the row store and once in pages nobody uses. When a
// big one goes, those pages go back to the system.
namespace {
void releaseFreedMemory(int rows, int columns)
{
    constexpr qint64 kLargeResultCells = 1 << 18;
    if (qint64(rows) * columns >= kLargeResultCells)
        malloc_trim(0);
}
}  // namespace

class PgCursor : public RowCursor {
public:
    PgCursor(PostgresBackend& backend, PGresult* result) : m_backend(backend), m_result(result)
    {
        m_rows = PQntuples(result);
        m_columns = PQnfields(result);
        m_types.reserve(size_t(m_columns));
        for (int i = 0; i < m_columns; ++i)
            m_types.push_back(PQftype(result, i));
    }
    ~PgCursor() override
    {
        PQclear(m_result);
        releaseFreedMemory(m_rows, m_columns);
    }

    bool next() override { return ++m_row < m_rows; }
    int columnCount() const override { return m_columns; }
    int rowsHeld() const { return m_rows; }
    ColumnInfo columnInfo(int column) const override
    {
        ColumnInfo info;
        info.name = QString::fromUtf8(PQfname(m_result, column));
        info.kind = kindOf(m_types[size_t(column)]);
        const Oid table = PQftable(m_result, column);
        const auto relation = m_backend.m_relations.constFind(table);
        if (table != InvalidOid && relation != m_backend.m_relations.constEnd()) {
            info.originTable = relation->name;
            info.originColumn = relation->columnAt.value(PQftablecol(m_result, column));
        }
        return info;
    }
    CellType type(int column) const override
    {
        if (PQgetisnull(m_result, m_row, column))
            return CellType::Null;
        switch (kindOf(m_types[size_t(column)])) {
            case ColumnKind::Integer:
                return CellType::Integer;
            case ColumnKind::Real:
                return CellType::Real;
            case ColumnKind::Blob:
                return CellType::Blob;
            default:
                return CellType::Text;
        }
    }
    QByteArrayView bytes(int column) const override
    {
        if (PQgetisnull(m_result, m_row, column))
            return {};
        const char* value = PQgetvalue(m_result, m_row, column);
        const int length = PQgetlength(m_result, m_row, column);
        switch (m_types[size_t(column)]) {
            case BoolOid:
                return QByteArrayView(*value == 't' ? "1" : "0", 1);
            case ByteaOid: {
                size_t size = 0;
                unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &size);
                m_scratch = QByteArray(reinterpret_cast<const char*>(raw), qsizetype(size));
                PQfreemem(raw);
                return m_scratch;
            }
            default:
                return QByteArrayView(value, length);
        }
    }
    qint64 integer(int column) const override
    {
        const char* value = PQgetvalue(m_result, m_row, column);
        if (m_types[size_t(column)] == BoolOid)
            return *value == 't' ? 1 : 0;
        return std::atoll(value);
    }

protected:
    // The next batch of the same statement's rows, read from its first row.
    void replaceResult(PGresult* result)
    {
        PQclear(m_result);
        m_result = result;
        m_rows = PQntuples(result);
        m_row = -1;
    }
    PostgresBackend& m_backend;

private:
    PGresult* m_result;
    int m_row = -1;
    int m_rows = 0;
    int m_columns = 0;
    std::vector<Oid> m_types;
    mutable QByteArray m_scratch;
};

std::unique_ptr<RowCursor> PostgresBackend::query(const QString& sql, const QVariantList& binds)
{
    return std::make_unique<PgCursor>(*this, run(sql, binds));
}

// A server cursor gives its rows as the plan makes them: a plan that walks an index in order sends
// the first rows before it has read the rest. It lives in a transaction queryInSteps begins for the
// reads in steps, ended by the last of them; the connection runs other statements between batches
// all the same. (A cursor WITH HOLD, which outlives its transaction, is used only where the caller
// has a transaction of its own open: the server computes every one of its rows before the first.)
// Batches start small (the first page wants few rows) and grow, so that a long read takes few
// round trips.
class PgBatchCursor : public PgCursor {
public:
    PgBatchCursor(PostgresBackend& backend, const QString& name, bool inStepsTransaction)
        : PgCursor(backend, backend.run(fetchText(name, kFirstBatch), {})),
          m_name(name),
          m_usable(backend.m_cursorsUsable),
          m_inStepsTransaction(inStepsTransaction)
    {
        if (rowsHeld() < kFirstBatch)
            release();
    }
    ~PgBatchCursor() override { release(); }

    bool next() override
    {
        while (!PgCursor::next()) {
            if (m_done)
                return false;
            if (!*m_usable)
                throw DataError(DataErrors::NotOpen,
                                QCoreApplication::translate(
                                    "PostgresCursors", "The connection was closed before all the rows were read."));
            m_batch = std::min(m_batch * 4, kLargestBatch);
            replaceResult(m_backend.run(fetchText(m_name, m_batch), {}));
            if (rowsHeld() < m_batch)
                release();
            if (rowsHeld() == 0)
                return false;
        }
        return true;
    }

private:
    static constexpr int kFirstBatch = 256;
    static constexpr int kLargestBatch = 16384;

    static QString fetchText(const QString& name, int rows)
    {
        return QStringLiteral("FETCH FORWARD %1 FROM %2").arg(rows).arg(name);
    }
    // The server's rows go as soon as the last one is here; a failure to close is the session's end.
    void release()
    {
        if (m_done)
            return;
        m_done = true;
        if (!*m_usable)
            return;  // the connection closed every cursor of its session
        try {
            PQclear(m_backend.run(QStringLiteral("CLOSE ") + m_name, {}));
            if (m_inStepsTransaction && --m_backend.m_stepReads == 0)
                PQclear(m_backend.run(QStringLiteral("COMMIT"), {}));
        } catch (const DataError&) {
        }
    }

    QString m_name;
    std::shared_ptr<bool> m_usable;
    bool m_inStepsTransaction = false;
    int m_batch = kFirstBatch;
    bool m_done = false;
};

std::unique_ptr<RowCursor> PostgresBackend::queryInSteps(const QString& sql)
{
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("telvarin_steps_%1").arg(++serial);
    // A session outside any transaction has none of the reads' either (a new session, or one whose
    // transaction ended); a transaction of the reads that failed is ended, its cursors gone with it.
    if (m_conn && m_stepReads > 0 && PQtransactionStatus(m_conn) == PQTRANS_INERROR)
        PQclear(PQexec(m_conn, "ROLLBACK"));
    if (!m_conn || PQtransactionStatus(m_conn) == PQTRANS_IDLE)
        m_stepReads = 0;
    const bool othersTransaction = m_stepReads == 0 && m_conn && PQtransactionStatus(m_conn) != PQTRANS_IDLE;
    if (!othersTransaction && m_stepReads == 0)
        PQclear(run(QStringLiteral("BEGIN"), {}));
    if (!othersTransaction)
        ++m_stepReads;
    try {
        ResultHolder declared(run(QStringLiteral("DECLARE %1 NO SCROLL CURSOR%2 FOR %3")
                                      .arg(name, othersTransaction ? QStringLiteral(" WITH HOLD") : QString(), sql),
                                  {}));
        // After the declaration: a new session it may have taken has no cursors of the old one.
        if (!m_cursorsUsable)
            m_cursorsUsable = std::make_shared<bool>(true);
        return std::make_unique<PgBatchCursor>(*this, name, !othersTransaction);
    } catch (const DataError&) {
        if (!othersTransaction && --m_stepReads == 0 && m_conn && PQtransactionStatus(m_conn) != PQTRANS_IDLE)
            PQclear(PQexec(m_conn, "ROLLBACK"));
        throw;
    }
}
