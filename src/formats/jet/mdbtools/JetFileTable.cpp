#include "JetFileTable.h"

#include "JetValues.h"
#include "data/DataError.h"

#include <QCoreApplication>
#include <QtEndian>
#include <bit>
#include <charconv>
#include <cstring>

namespace {

// Types the library does not know: Large Number (Access 2016) and Date/Time Extended (Access 2019).
constexpr int kBigInt = 0x13;
constexpr int kExtendedDateTime = 0x14;

// Long values (Memo, OLE) begin with a 12-byte reference: length and flags, then where the bytes lie.
constexpr int kLongValueHeader = MDB_MEMO_OVERHEAD;
constexpr quint32 kInlineFlag = 0x80000000;
constexpr quint32 kSinglePageFlag = 0x40000000;
constexpr quint32 kLengthMask = 0x3fffffff;

// The table definition of a Jet 4 or ACE file, as far as calculated columns need it: the column
// count, the count of real indexes, then 12 bytes per real index and 25 per column, where the
// column's number and its extra flags lie. Continuation pages add their bytes after an 8-byte header.
constexpr int kDefinitionPage = 0x02;
constexpr int kNextPageAt = 4;
constexpr int kContinuationHeader = 8;
constexpr int kColumnCountAt = 45;
constexpr int kRealIndexCountAt = 51;
constexpr int kColumnsAt = 63;
constexpr int kRealIndexSize = 12;
constexpr int kColumnSize = 25;
constexpr int kColumnNumberAt = 5;
constexpr int kExtraFlagsAt = 16;
constexpr quint8 kCalculatedFlags = 0xc0;
constexpr int kMaxDefinitionPages = 64;

template <typename T>
T readLittleEndian(const unsigned char* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return qFromLittleEndian(value);
}

// A single-precision number as the person typed it (1.1, not 1.100000023841858).
double widen(float value)
{
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    double wide = value;
    std::from_chars(digits, written.ptr, wide);
    return wide;
}

// The bytes each fixed-size type needs.
int fixedSize(int type)
{
    switch (type) {
        case MDB_BYTE:
            return 1;
        case MDB_INT:
            return 2;
        case MDB_LONGINT:
        case MDB_COMPLEX:
        case MDB_FLOAT:
            return 4;
        case MDB_MONEY:
        case MDB_DOUBLE:
        case MDB_DATETIME:
        case kBigInt:
            return 8;
        case MDB_REPID:
            return 16;
        default:
            return 0;
    }
}

ColumnKind kindOf(int jetType)
{
    switch (jetType) {
        case MDB_TEXT:
        case MDB_MEMO:
        case MDB_REPID:
            return ColumnKind::Text;
        case MDB_BOOL:
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
        case MDB_COMPLEX:
        case kBigInt:
            return ColumnKind::Integer;
        case MDB_MONEY:
        case MDB_FLOAT:
        case MDB_DOUBLE:
        case MDB_NUMERIC:
            return ColumnKind::Real;
        case MDB_DATETIME:
        case kExtendedDateTime:
            return ColumnKind::Date;
        case MDB_BINARY:
        case MDB_OLE:
            return ColumnKind::Blob;
        default:
            return ColumnKind::Other;
    }
}

bool isKnownType(int jetType)
{
    return kindOf(jetType) != ColumnKind::Other;
}

QString windowsCodePage(int codePage)
{
    static const QList<int> known = {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};
    return QStringLiteral("windows-%1").arg(known.contains(codePage) ? codePage : 1252);
}

}  // namespace

JetFileTable::JetFileTable(const QString& path, const QString& table) : m_handle(std::make_unique<JetHandle>(path))
{
    MdbCatalogEntry* entry = m_handle->userTable(table);
    if (!entry)
        throw DataError(DataErrors::UnknownField,
                        QCoreApplication::translate("JetFileTable", "'%1' has no table named '%2'.").arg(path, table));
    m_table = mdb_read_table(entry);
    if (m_table && !mdb_read_columns(m_table)) {
        mdb_free_tabledef(m_table);
        m_table = nullptr;
    }
    if (!m_table)
        throw DataError(DataErrors::NotADatabase,
                        QCoreApplication::translate(
                            "JetFileTable", "The table '%1' of '%2' could not be read: the file may be damaged.")
                            .arg(table, path));
    m_name = QString::fromUtf8(entry->object_name);
    m_jet3 = m_handle->isJet3();
    if (m_jet3) {
        m_jet3Text = QStringDecoder(windowsCodePage(m_handle->get()->f->code_page).toLatin1().constData());
        // Without the code page in Qt's converters, Latin-1 at least keeps the letters of Western texts.
        if (!m_jet3Text.isValid())
            m_jet3Text = QStringDecoder(QStringConverter::Latin1);
    }

    const QList<bool> calculated = calculatedColumns();
    for (guint i = 0; i < m_table->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(m_table->columns, i));
        JetColumn column;
        column.name = QString::fromUtf8(col->name);
        column.jetType = col->col_type;
        column.kind = kindOf(col->col_type);
        column.longText = col->col_type == MDB_MEMO;
        column.yesNo = col->col_type == MDB_BOOL;
        const Source source{int(i), calculated.value(col->col_num, false)};
        if (!isKnownType(col->col_type)) {
            m_warnings.append(
                QCoreApplication::translate("JetFileTable",
                                            "The column '%1' of the table '%2' is of a kind Telvarin cannot read "
                                            "(type %3); it was left out.")
                    .arg(column.name, m_name)
                    .arg(col->col_type));
            continue;
        }
        // A calculated Yes/No keeps its value in the row, not in the null mask where the library
        // looks for it.
        if (source.calculated && col->col_type == MDB_BOOL) {
            m_warnings.append(
                QCoreApplication::translate("JetFileTable",
                                            "The column '%1' of the table '%2' is a calculated Yes/No column, which "
                                            "Telvarin cannot read; it was left out.")
                    .arg(column.name, m_name));
            continue;
        }
        if (const char* format = mdb_col_get_prop(col, "Format"))
            column.format = QString::fromUtf8(format);
        if (col->col_type == MDB_DATETIME && JetValues::IsTimeFormat(column.format))
            column.kind = ColumnKind::Time;
        m_columns.append(column);
        m_sources.append(source);
    }
    mdb_rewind_table(m_table);
}

JetFileTable::~JetFileTable()
{
    if (m_table)
        mdb_free_tabledef(m_table);
}

// Per column number, whether the column is calculated (Access 2010 and later). The library does
// not keep the flag; it is read from the table definition itself. Anything that does not add up
// is taken as no calculated column at all.
QList<bool> JetFileTable::calculatedColumns() const
{
    MdbHandle* mdb = m_handle->get();
    if (m_handle->version() < MDB_VER_ACCDB_2010)
        return {};
    const qsizetype pageSize = mdb->fmt->pg_size;
    QByteArray definition;
    quint32 page = m_table->entry->table_pg;
    for (int pages = 0; page != 0 && pages < kMaxDefinitionPages; ++pages) {
        if (mdb_read_alt_pg(mdb, page) != pageSize || mdb->alt_pg_buf[0] != kDefinitionPage)
            return {};
        const auto* bytes = reinterpret_cast<const char*>(mdb->alt_pg_buf);
        definition.append(pages == 0 ? QByteArrayView(bytes, pageSize)
                                     : QByteArrayView(bytes + kContinuationHeader, pageSize - kContinuationHeader));
        page = readLittleEndian<quint32>(mdb->alt_pg_buf + kNextPageAt);
    }
    if (definition.size() < kColumnsAt)
        return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(definition.constData());
    const int columns = readLittleEndian<quint16>(bytes + kColumnCountAt);
    const qint64 first = kColumnsAt + qint64(readLittleEndian<quint32>(bytes + kRealIndexCountAt)) * kRealIndexSize;
    if (columns != int(m_table->num_cols) || first + qint64(columns) * kColumnSize > definition.size())
        return {};
    QList<bool> calculated;
    for (int i = 0; i < columns; ++i) {
        const unsigned char* column = bytes + first + qint64(i) * kColumnSize;
        const int number = readLittleEndian<quint16>(column + kColumnNumberAt);
        if (number >= 4096)
            return {};
        if (calculated.size() <= number)
            calculated.resize(number + 1, false);
        calculated[number] = (column[kExtraFlagsAt] & kCalculatedFlags) != 0;
    }
    return calculated;
}

qint64 JetFileTable::rowCount() const
{
    return m_table->num_rows;
}

bool JetFileTable::next(QVariantList& row)
{
    // With nothing bound, the library only records where each value of the row lies on the page
    // it has just read; the values are taken from there.
    if (!mdb_fetch_row(m_table))
        return false;
    row.resize(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        row[i] = value(m_sources[i], m_columns[i]);
    return true;
}

QVariant JetFileTable::value(const Source& source, const JetColumn& column)
{
    const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(m_table->columns, guint(source.column)));
    MdbHandle* mdb = m_handle->get();
    const unsigned char* page = mdb->pg_buf;
    const int start = col->cur_value_start;
    const int size = col->cur_value_len;
    const int type = col->col_type;
    // A Yes/No value lives in the row's null mask: the library hands over "is null", which is "no".
    if (type == MDB_BOOL)
        return QVariant(size == 0);
    if (size <= 0)
        return QVariant();
    if (start < 0 || start + size > int(mdb->fmt->pg_size))
        throw DataError(DataErrors::NotADatabase,
                        QCoreApplication::translate("JetFileTable", "A row of the table '%1' of '%2' is damaged.")
                            .arg(m_name, m_handle->path()));

    QByteArray longBytes;
    QByteArrayView data(page + start, size);
    if (type == MDB_MEMO || type == MDB_OLE) {
        longBytes = longValue(start, size);
        data = longBytes;
    }
    // A calculated column stores its result inside a wrapping of its own; an unwrapped value
    // that does not fit its type is no value at all, never the wrapping's bytes.
    if (source.calculated) {
        data = JetValues::Calculated(data);
        if (data.isEmpty())
            return QVariant();
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    if (data.size() < fixedSize(type))
        return QVariant();

    switch (type) {
        case MDB_BYTE:
            return qlonglong(bytes[0]);
        case MDB_INT:
            return qlonglong(readLittleEndian<qint16>(bytes));
        case MDB_LONGINT:
        case MDB_COMPLEX:
            return qlonglong(readLittleEndian<qint32>(bytes));
        case kBigInt:
            return qlonglong(readLittleEndian<qint64>(bytes));
        case MDB_FLOAT:
            return widen(std::bit_cast<float>(readLittleEndian<quint32>(bytes)));
        case MDB_DOUBLE:
            return std::bit_cast<double>(readLittleEndian<quint64>(bytes));
        case MDB_MONEY:
            // Currency is a whole number of ten-thousandths.
            return double(readLittleEndian<qint64>(bytes)) / 10000.0;
        case MDB_NUMERIC: {
            if (source.calculated)
                return JetValues::CalculatedDecimal(data);
            if (size < 17)
                return QVariant();
            char* digits = mdb_numeric_to_string(mdb, start, col->col_scale, col->col_prec);
            const QString number = QString::fromLatin1(digits);
            g_free(digits);
            bool ok = false;
            const double value = number.toDouble(&ok);
            return ok ? QVariant(value) : QVariant(number);
        }
        case MDB_DATETIME:
            return JetValues::DateValue(std::bit_cast<double>(readLittleEndian<quint64>(bytes)), column.format);
        case kExtendedDateTime:
            return JetValues::ExtendedDateTime(data);
        case MDB_TEXT:
        case MDB_MEMO: {
            const QString value = text(data.data(), int(data.size()));
            return value.isEmpty() ? QVariant() : QVariant(value);
        }
        case MDB_REPID:
            return JetValues::GuidText(data.first(16));
        case MDB_OLE:
        case MDB_BINARY:
            return data.toByteArray();
        default:
            return QVariant();
    }
}

// The bytes of a Memo or OLE value: kept in the row itself, on one page of its own, or spread over
// a chain of pages.
QByteArray JetFileTable::longValue(int start, int size) const
{
    MdbHandle* mdb = m_handle->get();
    if (size < kLongValueHeader)
        return {};
    const quint32 reference = readLittleEndian<quint32>(mdb->pg_buf + start);
    const quint32 length = reference & kLengthMask;
    if (reference & kInlineFlag)
        return QByteArray(reinterpret_cast<const char*>(mdb->pg_buf) + start + kLongValueHeader,
                          qMin<qsizetype>(size - kLongValueHeader, length));
    int pageRow = readLittleEndian<qint32>(mdb->pg_buf + start + 4);
    const auto damaged = [&] {
        return DataError(
            DataErrors::NotADatabase,
            QCoreApplication::translate("JetFileTable", "A long value in the table '%1' of '%2' is damaged.")
                .arg(m_name, m_handle->path()));
    };
    void* buffer = nullptr;
    int rowStart = 0;
    size_t rowSize = 0;
    if (reference & kSinglePageFlag) {
        if (mdb_find_pg_row(mdb, pageRow, &buffer, &rowStart, &rowSize) != 0)
            throw damaged();
        return QByteArray(static_cast<const char*>(buffer) + rowStart, qMin<qsizetype>(qsizetype(rowSize), length));
    }
    if (reference & 0xff000000)
        throw damaged();
    QByteArray bytes;
    bytes.reserve(qMin<qsizetype>(length, qsizetype(1) << 20));
    // Each page of the chain begins with the reference of the next one (0 at the end).
    while (pageRow != 0 && bytes.size() < qsizetype(length)) {
        if (mdb_find_pg_row(mdb, pageRow, &buffer, &rowStart, &rowSize) != 0 || rowSize < 4)
            throw damaged();
        const auto* row = static_cast<const unsigned char*>(buffer) + rowStart;
        bytes.append(reinterpret_cast<const char*>(row) + 4,
                     qMin<qsizetype>(qsizetype(rowSize) - 4, qsizetype(length) - bytes.size()));
        pageRow = readLittleEndian<qint32>(row);
    }
    return bytes;
}

QString JetFileTable::text(const char* bytes, int size)
{
    if (m_jet3)
        return m_jet3Text.decode(QByteArrayView(bytes, size));
    return JetValues::Jet4Text(QByteArrayView(bytes, size));
}
