#include "JetTable.h"

#include "JetHandle.h"
#include "data/DataError.h"

#include <QDateTime>
#include <QUuid>
#include <QtEndian>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Long values (Memo, OLE) begin with a 12-byte reference: length and flags, then where the bytes lie.
constexpr int kLongValueHeader = MDB_MEMO_OVERHEAD;
constexpr quint32 kInlineFlag = 0x80000000;
constexpr quint32 kSinglePageFlag = 0x40000000;
constexpr quint32 kLengthMask = 0x3fffffff;

template <typename T>
T readLittleEndian(const unsigned char* page, int offset)
{
    T value;
    std::memcpy(&value, page + offset, sizeof(T));
    return qFromLittleEndian(value);
}

double readDouble(const unsigned char* page, int offset)
{
    return std::bit_cast<double>(readLittleEndian<quint64>(page, offset));
}

float readFloat(const unsigned char* page, int offset)
{
    return std::bit_cast<float>(readLittleEndian<quint32>(page, offset));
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
            return ColumnKind::Integer;
        case MDB_MONEY:
        case MDB_FLOAT:
        case MDB_DOUBLE:
        case MDB_NUMERIC:
            return ColumnKind::Real;
        case MDB_DATETIME:
            return ColumnKind::Date;
        case MDB_BINARY:
        case MDB_OLE:
            return ColumnKind::Blob;
        default:
            return ColumnKind::Other;
    }
}

// "Short Time", "Medium Time", "Long Time", or a format of hours and minutes without day or year.
bool isTimeFormat(const QString& format)
{
    const QString lower = format.toLower();
    return lower.endsWith(QLatin1String(" time")) ||
           (!lower.isEmpty() && !lower.contains(u'd') && !lower.contains(u'y') && lower.contains(u'h'));
}

bool isDateFormat(const QString& format)
{
    const QString lower = format.toLower();
    return lower.endsWith(QLatin1String(" date")) && lower != QLatin1String("general date");
}

QString windowsCodePage(int codePage)
{
    static const QList<int> known = {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};
    return QStringLiteral("windows-%1").arg(known.contains(codePage) ? codePage : 1252);
}

}  // namespace

JetTable::JetTable(const QString& path, const QString& table) : m_handle(std::make_unique<JetHandle>(path))
{
    MdbCatalogEntry* entry = m_handle->userTable(table);
    if (!entry)
        throw DataError(DataErrors::UnknownField, QStringLiteral("'%1' has no table named '%2'.").arg(path, table));
    m_table = mdb_read_table(entry);
    if (m_table && !mdb_read_columns(m_table)) {
        mdb_free_tabledef(m_table);
        m_table = nullptr;
    }
    if (!m_table)
        throw DataError(
            DataErrors::NotADatabase,
            QStringLiteral("The table '%1' of '%2' could not be read: the file may be damaged.").arg(table, path));
    m_name = QString::fromUtf8(entry->object_name);
    m_jet3 = m_handle->isJet3();
    if (m_jet3) {
        m_jet3Text = QStringDecoder(windowsCodePage(m_handle->get()->f->code_page).toLatin1().constData());
        // Without the code page in Qt's converters, Latin-1 at least keeps the letters of Western texts.
        if (!m_jet3Text.isValid())
            m_jet3Text = QStringDecoder(QStringConverter::Latin1);
    }

    for (guint i = 0; i < m_table->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(m_table->columns, i));
        JetColumn column;
        column.name = QString::fromUtf8(col->name);
        column.jetType = col->col_type;
        column.kind = kindOf(col->col_type);
        column.longText = col->col_type == MDB_MEMO;
        column.yesNo = col->col_type == MDB_BOOL;
        if (const char* format = mdb_col_get_prop(col, "Format"))
            column.format = QString::fromUtf8(format);
        if (col->col_type == MDB_DATETIME && isTimeFormat(column.format))
            column.kind = ColumnKind::Time;
        m_columns.append(column);
    }
    mdb_rewind_table(m_table);
}

JetTable::~JetTable()
{
    if (m_table)
        mdb_free_tabledef(m_table);
}

QStringList JetTable::columnNames() const
{
    QStringList names;
    for (const JetColumn& column : m_columns)
        names.append(column.name);
    return names;
}

qint64 JetTable::rowCount() const
{
    return m_table->num_rows;
}

void JetTable::rewind()
{
    mdb_rewind_table(m_table);
}

bool JetTable::next(QVariantList& row)
{
    // With nothing bound, the library only records where each value of the row lies on the page
    // it has just read; the values are taken from there.
    if (!mdb_fetch_row(m_table))
        return false;
    row.resize(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        row[i] = value(i);
    return true;
}

QVariant JetTable::value(int column)
{
    const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(m_table->columns, guint(column)));
    const unsigned char* page = m_handle->get()->pg_buf;
    const int start = col->cur_value_start;
    const int size = col->cur_value_len;
    // A Yes/No value lives in the row's null mask: the library hands over "is null", which is "no".
    if (col->col_type == MDB_BOOL)
        return QVariant(size == 0);
    if (size <= 0)
        return QVariant();
    if (start < 0 || start + size > int(m_handle->get()->fmt->pg_size))
        throw DataError(DataErrors::NotADatabase,
                        QStringLiteral("A row of the table '%1' of '%2' is damaged.").arg(m_name, m_handle->path()));

    switch (col->col_type) {
        case MDB_BYTE:
            return qlonglong(page[start]);
        case MDB_INT:
            return qlonglong(readLittleEndian<qint16>(page, start));
        case MDB_LONGINT:
        case MDB_COMPLEX:
            return qlonglong(readLittleEndian<qint32>(page, start));
        case MDB_FLOAT:
            return widen(readFloat(page, start));
        case MDB_DOUBLE:
            return readDouble(page, start);
        case MDB_MONEY:
            // Currency is a whole number of ten-thousandths.
            return double(readLittleEndian<qint64>(page, start)) / 10000.0;
        case MDB_NUMERIC: {
            char* digits = mdb_numeric_to_string(m_handle->get(), start, col->col_scale, col->col_prec);
            const QString number = QString::fromLatin1(digits);
            g_free(digits);
            bool ok = false;
            const double value = number.toDouble(&ok);
            return ok ? QVariant(value) : QVariant(number);
        }
        case MDB_DATETIME:
            return DateValue(readDouble(page, start), m_columns[column].format);
        case MDB_TEXT: {
            const QString value = text(reinterpret_cast<const char*>(page) + start, size);
            return value.isEmpty() ? QVariant() : QVariant(value);
        }
        case MDB_MEMO: {
            const QByteArray bytes = longValue(start, size);
            const QString value = text(bytes.constData(), int(bytes.size()));
            return value.isEmpty() ? QVariant() : QVariant(value);
        }
        case MDB_REPID:
            return size == 16 ? GuidText(QByteArrayView(page + start, size)) : QVariant();
        case MDB_OLE:
            return longValue(start, size);
        case MDB_BINARY:
            return QByteArray(reinterpret_cast<const char*>(page) + start, size);
        default:
            return QVariant();
    }
}

QVariant JetTable::DateValue(double stored, const QString& format)
{
    // Days since 1899-12-30; the fraction is the time of day, also for days before then. Outside
    // the years 100 to 9999 it is no date at all.
    if (!std::isfinite(stored) || stored < -657434.0 || stored >= 2958466.0)
        return QVariant();
    const double whole = std::trunc(stored);
    qint64 days = qint64(whole);
    qint64 seconds = std::llround(std::fabs(stored - whole) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    const QDate date = QDate(1899, 12, 30).addDays(days);
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    if (isTimeFormat(format)) {
        if (days == 0)
            return time;
    } else if (isDateFormat(format)) {
        if (seconds == 0)
            return date;
    } else {
        if (seconds == 0)
            return date;
        if (days == 0)
            return time;
    }
    // Jet keeps no time zone. The hour skipped when clocks go forward does not exist in local time
    // and would move; such a value keeps its digits as UTC instead.
    const QDateTime local(date, time);
    if (local.date() == date && local.time() == time)
        return local;
    return QDateTime(date, time, Qt::UTC);
}

// The bytes of a Memo or OLE value: kept in the row itself, on one page of its own, or spread over
// a chain of pages.
QByteArray JetTable::longValue(int start, int size) const
{
    MdbHandle* mdb = m_handle->get();
    if (size < kLongValueHeader)
        return {};
    const quint32 reference = readLittleEndian<quint32>(mdb->pg_buf, start);
    const quint32 length = reference & kLengthMask;
    if (reference & kInlineFlag)
        return QByteArray(reinterpret_cast<const char*>(mdb->pg_buf) + start + kLongValueHeader,
                          qMin<qsizetype>(size - kLongValueHeader, length));
    int pageRow = readLittleEndian<qint32>(mdb->pg_buf, start + 4);
    const auto damaged = [&] {
        return DataError(
            DataErrors::NotADatabase,
            QStringLiteral("A long value in the table '%1' of '%2' is damaged.").arg(m_name, m_handle->path()));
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
    bytes.reserve(length);
    // Each page of the chain begins with the reference of the next one (0 at the end).
    while (pageRow != 0 && bytes.size() < qsizetype(length)) {
        if (mdb_find_pg_row(mdb, pageRow, &buffer, &rowStart, &rowSize) != 0 || rowSize < 4)
            throw damaged();
        const auto* row = static_cast<const unsigned char*>(buffer) + rowStart;
        bytes.append(reinterpret_cast<const char*>(row) + 4,
                     qMin<qsizetype>(qsizetype(rowSize) - 4, qsizetype(length) - bytes.size()));
        pageRow = readLittleEndian<qint32>(row, 0);
    }
    return bytes;
}

QString JetTable::text(const char* bytes, int size)
{
    if (m_jet3)
        return m_jet3Text.decode(QByteArrayView(bytes, size));
    return Jet4Text(QByteArrayView(bytes, size));
}

QString JetTable::GuidText(QByteArrayView bytes)
{
    // The first three groups are little-endian numbers, the last two bytes as they lie.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const QUuid uuid(readLittleEndian<quint32>(data, 0), readLittleEndian<quint16>(data, 4),
                     readLittleEndian<quint16>(data, 6), data[8], data[9], data[10], data[11], data[12], data[13],
                     data[14], data[15]);
    return uuid.toString(QUuid::WithBraces).toUpper();
}

QString JetTable::Jet4Text(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    QString result;
    // Compressed Unicode: FF FE, then runs of one byte per character (Latin-1) and of two bytes per
    // character (UTF-16LE), each 00 byte switching between the two; the first run is one byte each.
    if (size >= 2 && data[0] == 0xff && data[1] == 0xfe) {
        result.reserve(size);
        bool compressed = true;
        for (qsizetype i = 2; i < size;) {
            if (data[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                result.append(QChar(data[i]));
                ++i;
            } else if (i + 1 < size) {
                result.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
                i += 2;
            } else {
                break;
            }
        }
        return result;
    }
    result.resize(size / 2);
    for (qsizetype i = 0; i + 1 < size; i += 2)
        result[i / 2] = QChar(char16_t(data[i] | (data[i + 1] << 8)));
    return result;
}
