// The Jet reader on a real Jet 4 file (tests/formats/data/README.md says where it comes from).
#include "data/Connection.h"
#include "data/DataError.h"
#include "database/Schema.h"
#include "formats/ContactImporter.h"
#include "formats/FieldMapping.h"
#include "formats/FormatError.h"
#include "formats/LegacyConversion.h"
#include "formats/jet/JetReader.h"
#include "formats/jet/JetTableSource.h"
#include "formats/jet/mdbtools/JetValues.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QtEndian>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kUsers = QStringLiteral(TELVARIN_SOURCE_DIR "/tests/formats/data/node-adodb.mdb");
// In that file: the null mask of the third row of Users (the last byte of the row), all five bits set.
constexpr qint64 kThirdRowNullMask = 114610;
// The definition of the table Users (page 25): where it says where the table's usage map lies, and
// where its five column descriptors begin (25 bytes each: the type first, the extra flags at 16).
constexpr qint64 kUsersUsageMap = 25 * 4096 + 55;
// Each descriptor field lies at kUsersColumns + i * kColumnDescriptor, plus 16 for its extra
// flags. For example, the fifth column's flags lie at 102400 + 75 + 4 * 25 + 16 = 102591.
constexpr qint64 kUsersColumns = 25 * 4096 + 75;
constexpr qint64 kColumnDescriptor = 25;
// The reader that fails on purpose (tests/formats/JetFaultyReader.cpp).
const QString kFaultyReader = QStringLiteral(TELVARIN_BIN_DIR "/telvarin-jet-faulty-reader");

// Returns the SHA-256 of the whole file, or an empty array when the file cannot be opened.
QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Returns an empty array when the file cannot be opened, so callers need no check of their own.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written, so a short write fails the QVERIFY
// that wraps it.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A copy of the committed file in `dir`, its bytes changed at `changes` (offset → bytes), as the
// ACE engine of Access 2010 (whose files may hold calculated columns) when `ace` is set.
QString changedCopy(const QTemporaryDir& dir, const QString& name, const QList<std::pair<qint64, QByteArray>>& changes,
                    bool ace = false)
{
    // The engine name is written over bytes 4 to 18 and the version byte at 0x14 is set before
    // `changes` are applied, so a change may still overwrite the header. replace() with a
    // same-length replacement keeps the file's size and every later offset.
    QByteArray bytes = readAll(kUsers);
    if (ace) {
        bytes.replace(4, 15, "Standard ACE DB");
        bytes[0x14] = char(3);
    }
    for (const auto& [offset, replacement] : changes)
        bytes.replace(offset, replacement.size(), replacement);
    const QString path = dir.filePath(name);
    // An empty path comes back when the write fails.
    return writeAll(path, bytes) ? path : QString();
}

// qToLittleEndian makes the four bytes come out in the same order on any host. For example, 100
// gives 64 00 00 00.
QByteArray littleEndian32(quint32 value)
{
    const quint32 little = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&little), 4);
}

// A value wrapped as a calculated column stores it: 16 bytes, the length, the value, 3 more bytes.
QByteArray calculated(const QByteArray& value)
{
    // For example, calculated("abc") is 16 + 4 + 3 + 3 = 26 bytes, and its length field is 03 00
    // 00 00.
    return QByteArray(16, '\x01') + littleEndian32(quint32(value.size())) + value + QByteArray(3, '\0');
}

// A new Telvarin database in `dir` to import into.
class ImportTarget {
public:
    // The database is created first and only then opened. `connection` is constructed before
    // `m_path` is initialised, but the body uses both only after both exist.
    explicit ImportTarget(const QTemporaryDir& dir) : m_path(dir.filePath(QStringLiteral("Contacts.mdb")))
    {
        Schema::CreateDatabase(m_path, false);
        connection.open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + m_path);
    }

    // The rows of the table `source` into FirstName (its column `column`).
    ImportSummary import(TableSource& source, int column = 1)
    {
        // The mapping has one slot per source column, and only `column` is mapped; every other
        // column is left unmapped. A new ContactImporter is built on the shared connection for
        // each call.
        FieldMapping mapping(int(source.columnNames().size()));
        mapping.setField(column, QStringLiteral("FirstName"));
        return ContactImporter(connection).importTable(source, mapping);
    }

    // Returns -1 when the query fails, so a failed count is not mistaken for an empty table.
    int contacts()
    {
        QSqlQuery query(connection.database());
        return query.exec(QStringLiteral("SELECT count(*) FROM Contacts")) && query.next() ? query.value(0).toInt() : -1;
    }

    // Public so that tests can run their own queries and importers on the same open database.
    Connection connection;

private:
    QString m_path;
};

// `next` fills `row` and returns false at the end. The same `row` is reused each pass, and append
// stores a copy of it.
QList<QVariantList> allRows(TableCursor& cursor)
{
    QList<QVariantList> rows;
    QVariantList row;
    while (cursor.next(row))
        rows.append(row);
    return rows;
}

}  // namespace

class TestJetReader : public QObject {
    Q_OBJECT

private slots:
    // Every later test reads kUsers, so a missing file stops here and prints its path.
    void initTestCase() { QVERIFY2(QFile::exists(kUsers), qPrintable(kUsers)); }

    // The committed file, and a copy whose first page names the ACE engine (Access 2007): the
    // library reads ACE's pages as Jet 4's.
    void listsUserTablesOnly_data()
    {
        QTest::addColumn<QByteArray>("engine");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("formatName");
        QTest::newRow("Jet 4") << QByteArray("Standard Jet DB") << 1 << "Jet 4 (Access 2000-2003)";
        QTest::newRow("ACE 12") << QByteArray("Standard ACE DB") << 2 << "ACE 12 (Access 2007)";
    }

    // Both data rows patch only the engine name and the version byte. Either way the reader must
    // list just the user table Users, name the format from the version byte, and still decode its
    // three rows.
    void listsUserTablesOnly()
    {
        QFETCH(QByteArray, engine);
        QFETCH(int, version);
        QFETCH(QString, formatName);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("copy.accdb"));
        QByteArray bytes = readAll(kUsers);
        bytes.replace(4, engine.size(), engine);
        bytes[0x14] = char(version);
        QVERIFY(writeAll(path, bytes));

        const JetReader reader(path);
        QCOMPARE(reader.tableNames(), QStringList{QStringLiteral("Users")});
        QCOMPARE(reader.formatName(), formatName);
        QVERIFY(JetReader::IsJetFile(path));
        const std::unique_ptr<TableCursor> cursor = reader.openTable(QStringLiteral("Users"));
        const QList<QVariantList> rows = allRows(*cursor);
        QCOMPARE(rows.size(), 3);
        // The third row's UTF-16 name shows that the text is still decoded under the patched
        // header.
        QCOMPARE(rows.at(2).at(1), QVariant(QStringLiteral("张三")));
    }

    void columns_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("yesNo");

        // The yes/no column reports the Integer kind with the yesNo flag set, and rows then carry
        // a bool for it.
        QTest::newRow("long integer key") << 0 << "UserId" << int(ColumnKind::Integer) << false;
        QTest::newRow("text") << 1 << "UserName" << int(ColumnKind::Text) << false;
        QTest::newRow("second text") << 2 << "UserSex" << int(ColumnKind::Text) << false;
        QTest::newRow("date") << 3 << "UserBirthday" << int(ColumnKind::Date) << false;
        QTest::newRow("yes/no") << 4 << "UserMarried" << int(ColumnKind::Integer) << true;
    }

    void columns()
    {
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(bool, yesNo);
        // The lowercase "users" finds the table Users, so table lookup ignores case.
        const std::unique_ptr<JetTable> table = JetReader(kUsers).table(QStringLiteral("users"));
        QCOMPARE(table->columns().size(), 5);
        const JetColumn& column = table->columns().at(position);
        QCOMPARE(column.name, name);
        QCOMPARE(int(column.kind), kind);
        QCOMPARE(column.yesNo, yesNo);
    }

    void rows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QVariantList>("expected");

        // The key is expected as a qlonglong (1LL), and the per-column type check below holds it
        // to that.
        QTest::newRow("Latin text, yes") << 0
                                         << QVariantList{1LL, QStringLiteral("Nuintun"), QStringLiteral("Male"),
                                                         QDate(1989, 1, 25), true};
        QTest::newRow("no") << 1
                            << QVariantList{2LL, QStringLiteral("Angela"), QStringLiteral("Female"),
                                            QDate(1988, 12, 18), false};
        QTest::newRow("Chinese text") << 2
                                      << QVariantList{3LL, QStringLiteral("张三"), QStringLiteral("男"),
                                                      QDate(1986, 12, 18), true};
    }

    void rows()
    {
        QFETCH(int, row);
        QFETCH(QVariantList, expected);
        const std::unique_ptr<TableCursor> cursor = JetReader(kUsers).openTable(QStringLiteral("Users"));
        // The row count comes from the table's own header, before any row is read.
        QCOMPARE(cursor->rowCount(), 3);
        const QList<QVariantList> rows = allRows(*cursor);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(row), expected);
        // QVariant equality can match numbers of different types, so the type of each value is
        // compared on its own.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(rows.at(row).at(i).typeId(), expected.at(i).typeId());
        // Rewound, the same rows again.
        cursor->rewind();
        // After rewind() the cursor starts again at the first row and yields an identical list.
        QCOMPARE(allRows(*cursor), rows);
    }

    // Jet's dates are days since 1899-12-30 with the time of day as the fraction.
    void dateValues_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariant>("expected");

        // 36526 days after 1899-12-30 is 2000-01-01. With no fraction and no format, a QDate comes
        // back.
        QTest::newRow("a date") << 36526.0 << "" << QVariant(QDate(2000, 1, 1));
        // 0.5625 × 24 = 13.5 hours, which is 13:30. On day 0 with a fraction, only a QTime comes
        // back.
        QTest::newRow("a time of day alone") << 0.5625 << "" << QVariant(QTime(13, 30));
        QTest::newRow("date and time") << 36526.75 << "" << QVariant(QDateTime(QDate(2000, 1, 1), QTime(18, 0)));
        // 10:05:07 is 36307 seconds. 36307 / 86400 is not exact in binary, so only rounding to the
        // nearest second gives back 7.
        QTest::newRow("seconds rounded from the fraction")
            << 36526.0 + (10 * 3600 + 5 * 60 + 7) / 86400.0 << "General Date"
            << QVariant(QDateTime(QDate(2000, 1, 1), QTime(10, 5, 7)));
        // 0.9999999 × 86400 = 86399.991 seconds, which rounds to 86400 and carries into
        // 2000-01-02. The midnight that is left yields a plain QDate.
        QTest::newRow("a hair before midnight is the next day") << 36526.9999999 << "" << QVariant(QDate(2000, 1, 2));
        // For -1.25, the day -1 is 1899-12-29 and the 0.25 is added forward to give 06:00. It is
        // not read as 18:00 of 1899-12-28.
        QTest::newRow("before 1899-12-30 the fraction still counts forward")
            << -1.25 << "" << QVariant(QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
        // With the same stored 0.0, the format decides between a date and a time.
        QTest::newRow("day nought is a date in a date column") << 0.0 << "" << QVariant(QDate(1899, 12, 30));
        QTest::newRow("and midnight in a time column") << 0.0 << "Medium Time" << QVariant(QTime(0, 0));
        // A time format still gives a full QDateTime when the whole-day part is not zero, and a
        // date format does the same when a fraction is present.
        QTest::newRow("a time column holding a whole date")
            << 36526.25 << "Short Time" << QVariant(QDateTime(QDate(2000, 1, 1), QTime(6, 0)));
        QTest::newRow("a date column holding a time")
            << 36526.25 << "Short Date" << QVariant(QDateTime(QDate(2000, 1, 1), QTime(6, 0)));
        QTest::newRow("a custom time format") << 0.75 << "hh:nn" << QVariant(QTime(18, 0));
        // 2958465 is the last day accepted; one more gives an invalid QVariant, as does NaN.
        QTest::newRow("the last day Jet knows") << 2958465.0 << "" << QVariant(QDate(9999, 12, 31));
        QTest::newRow("beyond it, nothing") << 2958466.0 << "" << QVariant();
        QTest::newRow("not a number") << std::nan("") << "" << QVariant();
    }

    void dateValues()
    {
        QFETCH(double, stored);
        QFETCH(QString, format);
        QFETCH(QVariant, expected);
        const QVariant value = JetValues::DateValue(stored, format);
        // The type is compared first, so a QDateTime is never accepted where a QDate is expected.
        QCOMPARE(value.typeId(), expected.typeId());
        QCOMPARE(value, expected);
    }

    void texts_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("expected");
        // Without the two-byte marker, the bytes are read as UTF-16 little-endian: four bytes, two
        // characters.
        QTest::newRow("UTF-16") << QByteArray("\x20\x5f\x09\x4e", 4) << "张三";
        // The bytes \xff\xfe at the start mark compressed text, one byte per character.
        const QByteArray compressed("\xff\xfe", 2);
        QTest::newRow("compressed") << compressed + "Ann"
                                    << "Ann";
        // A zero byte switches between one-byte and two-byte runs: "A", then one two-byte
        // character, then a zero back to one-byte for "B".
        QTest::newRow("compressed, a run of UTF-16 in the middle")
            << compressed + QByteArray("A\x00\x20\x5f\x00", 5) + "B"
            << "A张B";
        // In compressed runs, single bytes above 0x7f are read as Latin-1.
        QTest::newRow("compressed Latin-1 letters") << compressed + "Z\xf6\xeb"
                                                    << "Zöë";
        // In uncompressed text, an odd trailing byte cannot form a character and is dropped.
        QTest::newRow("an odd last byte is dropped") << QByteArray("A\x00\x42", 3) << "A";
    }

    void texts()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, expected);
        QCOMPARE(JetValues::Jet4Text(stored), expected);
    }

    void guids_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("expected");
        // The first three groups are byte-reversed and the last eight bytes stay in stored order.
        // For example, 00112233 becomes 33221100, 4455 becomes 5544, and 6677 becomes 7766.
        QTest::newRow("a replication ID")
            << QByteArray::fromHex("6a27398ea8bcc44a891e49911d8438dd") << "{8E39276A-BCA8-4AC4-891E-49911D8438DD}";
        QTest::newRow("zeros") << QByteArray(16, '\0') << "{00000000-0000-0000-0000-000000000000}";
        QTest::newRow("every byte in its place")
            << QByteArray::fromHex("00112233445566778899aabbccddeeff") << "{33221100-5544-7766-8899-AABBCCDDEEFF}";
    }

    void guids()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, expected);
        QCOMPARE(JetValues::GuidText(stored), expected);
    }

    void calculatedValues_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("value");
        // The wrapping is peeled off, but the inner bytes come back as they are, with the
        // compressed-text marker still present.
        QTest::newRow("a compressed text") << calculated("\xff\xfeWayne, Bruce") << QByteArray("\xff\xfeWayne, Bruce");
        QTest::newRow("a long integer") << calculated(QByteArray("\x2a\0\0\0", 4)) << QByteArray("\x2a\0\0\0", 4);
        // The 16 leading bytes are zeros here and still accepted. The length says 100 but only 3
        // bytes follow, so the result is "abc".
        QTest::newRow("a length beyond the bytes is cut to them")
            << QByteArray(16, '\0') + littleEndian32(100) + "abc" << QByteArray("abc");
        // Five bytes are fewer than the 20-byte header, so the result is an invalid QVariant,
        // whose toByteArray() equals QByteArray().
        QTest::newRow("too short for the wrapping: nothing") << QByteArray("\xff\xfe"
                                                                                               "Ann") << QByteArray();
    }

    void calculatedValues()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, value);
        QCOMPARE(JetValues::Calculated(stored).toByteArray(), value);
    }

    void calculatedDecimals_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QVariant>("expected");
        // Length 18, scale 2, sign, then 16 bytes: each group of eight reversed, 12345 in the last.
        const QByteArray digits = QByteArray(8, '\0') + QByteArray::fromHex("3930000000000000");
        // 0x3039 is 12345, and scale 2 gives 123.45.
        QTest::newRow("123.45") << QByteArray::fromHex("12000200") + digits << QVariant(123.45);
        // Only the fourth header byte differs here; 0x80 there makes the value negative.
        QTest::newRow("negative") << QByteArray::fromHex("12000280") + digits << QVariant(-123.45);
        QTest::newRow("no scale") << QByteArray::fromHex("12000000") + digits << QVariant(12345.0);
        // 12 bytes: the first group of four reversed on its own.
        QTest::newRow("twelve bytes") << QByteArray::fromHex("0e000100") + QByteArray(4, '\0') +
                                              QByteArray::fromHex("0700000000000000")
                                      << QVariant(0.7);
        // Two bytes cannot hold the header, so the result is invalid rather than zero.
        QTest::newRow("too short") << QByteArray::fromHex("1200") << QVariant();
    }

    void calculatedDecimals()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QVariant, expected);
        QCOMPARE(JetValues::CalculatedDecimal(stored), expected);
    }

    void extendedDates_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QVariant>("expected");
        // Each text is padded with zero bytes up to the 42-byte stored width; the 41-character
        // texts here get one zero.
        const auto padded = [](QByteArray text) { return text + QByteArray(42 - text.size(), '\0'); };
        // Day 737790 counted from 0001-01-01 is 2021-01-01. With zero seconds, a QDate comes back.
        QTest::newRow("a day") << padded("0000000000000737790:0000000000000.0000000")
                               << QVariant(QDate(2021, 1, 1));
        // 34200.5 seconds is 9 × 3600 + 30 × 60 + 0.5, which gives 09:30:00.500.
        QTest::newRow("a day and time") << padded("0000000000000737790:0000000034200.5000000")
                                        << QVariant(QDateTime(QDate(2021, 1, 1), QTime(9, 30, 0, 500)));
        QTest::newRow("the first day") << padded("0000000000000000000:0000000000000.0000000")
                                       << QVariant(QDate(1, 1, 1));
        // 86400 seconds is a whole day and does not roll into the next one; the value is invalid.
        QTest::newRow("seconds beyond a day") << padded("0000000000000737790:0000000086400.0000000") << QVariant();
        QTest::newRow("no digits") << padded("not a date at all") << QVariant();
    }

    void extendedDates()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QVariant, expected);
        const QVariant value = JetValues::ExtendedDateTime(stored);
        QCOMPARE(value.typeId(), expected.typeId());
        QCOMPARE(value, expected);
    }

    // Columns mdbtools' library reads wrongly or not at all, in copies whose table definition says so:
    // a calculated column's stored bytes are unwrapped (and are no value when they are not wrapped),
    // and a column that cannot be read is left out with a warning naming it. Never garbage.
    void unusualColumns_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QVariantList>("firstRow");

        // Each data row below takes its expected column list from these five names.
        const QStringList all{"UserId", "UserName", "UserSex", "UserBirthday", "UserMarried"};
        // Only the second column's extra-flags byte is changed. The column stays and no warning is
        // given, but its unwrapped bytes give a null in every row.
        QTest::newRow("a calculated text whose bytes are no calculated value")
            << kUsersColumns + 1 * kColumnDescriptor + 16 << QByteArray("\xc1") << all << QString()
            << QVariantList{1LL, QVariant(), QStringLiteral("Male"), QDate(1989, 1, 25), true};
        // The fifth column's flags are changed, and this column is dropped rather than read. That
        // leaves four names, one warning, and a first row with no bool.
        QTest::newRow("a calculated Yes/No")
            << kUsersColumns + 4 * kColumnDescriptor + 16 << QByteArray("\xc0") << all.mid(0, 4)
            << "The column 'UserMarried' of the table 'Users' is a calculated Yes/No column"
            << QVariantList{1LL, QStringLiteral("Nuintun"), QStringLiteral("Male"), QDate(1989, 1, 25)};
        // Here the type byte itself is overwritten, not the flags. The third column is dropped,
        // and the warning names the type as 21.
        QTest::newRow("a type of a later Access")
            << kUsersColumns + 2 * kColumnDescriptor << QByteArray("\x15") << QStringList{all[0], all[1], all[3], all[4]}
            << "The column 'UserSex' of the table 'Users' is of a kind Telvarin cannot read (type 21)"
            << QVariantList{1LL, QStringLiteral("Nuintun"), QDate(1989, 1, 25), true};
    }

    void unusualColumns()
    {
        QFETCH(qint64, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, columns);
        QFETCH(QString, warning);
        QFETCH(QVariantList, firstRow);
        QTemporaryDir dir;
        // `ace` is set so that the header names ACE, whose files may hold calculated columns.
        const QString path = changedCopy(dir, QStringLiteral("changed.accdb"), {{offset, bytes}}, true);
        const std::unique_ptr<TableCursor> cursor = JetReader(path).openTable(QStringLiteral("Users"));
        QCOMPARE(cursor->columnNames(), columns);
        // startsWith is used because the warning may go on after the part compared.
        if (warning.isEmpty())
            QVERIFY(cursor->warnings().isEmpty());
        else
            QVERIFY2(cursor->warnings().size() == 1 && cursor->warnings().first().startsWith(warning),
                     qPrintable(cursor->warnings().join(u'\n')));
        const QList<QVariantList> rows = allRows(*cursor);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.first(), firstRow);
        // The import counts it among its warnings, naming the column; every row comes in.
        JetTableSource source(path, QStringLiteral("Users"));
        QCOMPARE(source.columnNames(), columns);
        // Column 0, UserId, is kept in every case, so each row still has a value to map when
        // another column is dropped.
        const ImportSummary summary = ImportTarget(dir).import(source, 0);
        QCOMPARE(summary.imported, 3);
        if (warning.isEmpty()) {
            QVERIFY(summary.warnings.isEmpty());
        } else {
            // The cursor's single warning reaches the import summary as exactly one entry.
            QCOMPARE(summary.warnings.size(), 1);
            QVERIFY(summary.warnings.first().describe().startsWith(warning));
        }
    }

    // A file cut short after its table definitions: the library ends the table without a word; the
    // reader says how many rows are missing, and the import counts it among its warnings.
    void missingRowsWarned()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cut.mdb"));
        // 26 × 4096 bytes keep pages 0 to 25, which include the Users definition on page 25, and
        // drop every page after them.
        QVERIFY(writeAll(path, readAll(kUsers).left(26 * 4096)));
        JetTableSource source(path, QStringLiteral("Users"));
        const ImportSummary summary = ImportTarget(dir).import(source);
        // No exception is raised: the shortfall between the stated 3 rows and the 0 read becomes a
        // warning.
        QCOMPARE(summary.imported, 0);
        QCOMPARE(summary.warnings.size(), 1);
        QCOMPARE(summary.warnings.first().text,
                 QStringLiteral("The table 'Users' says it holds 3 rows, but only 0 could be read: the file may be "
                                "damaged."));
    }

    // The reader process crashes, hangs, loops, eats memory, floods its error output or sends
    // nonsense, as the library can on a damaged file: the program lives on, the file is reported as
    // damaged, the limits end the reader in good time, and what it sent before is never stored.
    void readerFailures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("words");
        QTest::newRow("crashes") << "crash" << "its reader crashed (Segmentation fault)";
        QTest::newRow("crashes halfway through the rows") << "midway" << "its reader crashed";
        QTest::newRow("hangs") << "hang" << "stopped answering";
        // The "1 seconds" in this message comes from `cpuSeconds` below, and the "256 MiB" in the
        // next from `memoryBytes`.
        QTest::newRow("loops") << "spin" << "more than 1 seconds of processor time";
        QTest::newRow("eats memory") << "eat" << "needs more than 256 MiB of memory";
        QTest::newRow("floods its error output") << "flood" << "(The reader said: warning: key loop";
        QTest::newRow("writes no frames") << "garbage" << "makes no sense";
        QTest::newRow("announces a huge frame") << "huge" << "makes no sense";
    }

    void readerFailures()
    {
        QFETCH(QString, mode);
        QFETCH(QString, words);
        JetReaderLimits limits;
        limits.program = kFaultyReader;
        // 256 << 20 = 268,435,456 bytes.
        limits.memoryBytes = qint64(256) << 20;
        limits.cpuSeconds = 1;
        // For "spin" the silence limit is 10 s, so the 1 s processor limit ends the reader first
        // and the message names processor time. Every other mode gets 1.5 s, which ends "hang"
        // quickly.
        limits.silenceMs = mode == QLatin1String("spin") ? 10000 : 1500;
        QTemporaryDir dir;
        // Each file is named after its mode and holds the same three bytes, so only its name
        // differs between rows.
        const QString path = dir.filePath(mode + QStringLiteral(".mdb"));
        QVERIFY(writeAll(path, "any"));
        QElapsedTimer timer;
        timer.start();

        QString failure;
        // The failure may surface in the constructor, in openTable, or while rows are read. Each
        // of these must raise a DataError with the number NotADatabase.
        try {
            const JetReader reader(path, limits);
            const std::unique_ptr<TableCursor> cursor = reader.openTable(QStringLiteral("Calls"));
            allRows(*cursor);
        } catch (const DataError& error) {
            QCOMPARE(error.number(), DataErrors::NotADatabase);
            failure = error.description();
        }
        // If nothing threw, `failure` stays empty and this check fails.
        QVERIFY2(failure.startsWith(QStringLiteral("'%1' seems to be damaged and cannot be read: ").arg(path)),
                 qPrintable(failure));
        QVERIFY2(failure.contains(words), qPrintable(failure));
        // The length bound holds even when the reader floods its error output.
        QVERIFY2(failure.size() < 600, qPrintable(failure));
        // The whole attempt, limits included, must end within 20 seconds.
        QVERIFY(timer.elapsed() < 20000);

        // Neither a conversion nor an import stores anything of it.
        const QString converted = dir.filePath(QStringLiteral("Contacts.mdb"));
        QVERIFY_THROWS_EXCEPTION(DataError, LegacyConversion::Convert(JetReader(path, limits), converted));
        // Only the input file may remain: no converted database and no hidden leftovers.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{mode + QStringLiteral(".mdb")});
        // In "midway" mode the reader sends some rows before it crashes, and none of them may
        // reach Contacts.
        if (mode == QLatin1String("midway")) {
            ImportTarget target(dir);
            JetTableSource source(path, QStringLiteral("Calls"), limits);
            try {
                target.import(source, 0);
                QFAIL("the import went through");
            } catch (const FormatError& error) {
                QCOMPARE(error.line(), 0);
                QVERIFY2(error.message().contains(words), qPrintable(error.message()));
            }
            QCOMPARE(target.contacts(), 0);
        }
    }

    // Copies of the committed file damaged as real files are: mdbtools' library crashes on some, and
    // reports others; either way the file is refused with a message and nothing of it is stored.
    void damagedFiles_data()
    {
        QTest::addColumn<qint64>("offset");  // -1: the file cut short at `length`
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("words");
        // 0x1a32 and 0xffff00 are two different bad positions for the usage map, and they fail in
        // two different ways.
        QTest::newRow("usage map on a row that is not there (the library crashes)")
            << kUsersUsageMap << littleEndian32(0x1a32) << 0 << "its reader crashed";
        QTest::newRow("usage map on a page beyond the end")
            << kUsersUsageMap << littleEndian32(0xffff00) << 0 << "could not be read";
        QTest::newRow("table definition overwritten with zeros")
            << kUsersUsageMap - 55 << QByteArray(4096, '\0') << 0 << "the file may be damaged";
        QTest::newRow("catalog overwritten with zeros")
            << qint64(2 * 4096 + 100) << QByteArray(3000, '\0') << 0 << "damaged or encrypted";
        QTest::newRow("cut short inside the catalog") << qint64(-1) << QByteArray() << 3 * 4096 << "damaged";
    }

    void damagedFiles()
    {
        QFETCH(qint64, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(int, length);
        QFETCH(QString, words);
        QTemporaryDir dir;
        QString path;
        // An offset of -1 selects a cut copy of `length` bytes; any other value selects a patched
        // copy.
        if (offset >= 0) {
            path = changedCopy(dir, QStringLiteral("damaged.mdb"), {{offset, bytes}});
        } else {
            path = dir.filePath(QStringLiteral("damaged.mdb"));
            QVERIFY(writeAll(path, readAll(kUsers).left(length)));
        }
        // The target is created before the attempt, so its contacts can still be counted after a
        // failure.
        ImportTarget target(dir);
        QString failure;
        // Opening may fail with a DataError and the import with a FormatError; either one is
        // accepted, as long as it holds `words`.
        try {
            JetTableSource source(path, QStringLiteral("Users"));
            target.import(source);
        } catch (const DataError& error) {
            failure = error.description();
        } catch (const FormatError& error) {
            QCOMPARE(error.line(), 0);
            failure = error.message();
        }
        QVERIFY2(failure.contains(words), qPrintable(failure));
        // Whatever failed, no contact may have been stored.
        QCOMPARE(target.contacts(), 0);
    }

    // Two values of the third row made null in a copy, through the row's null mask.
    void nulls()
    {
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("nulls.mdb"));
        QVERIFY(QFile::copy(kUsers, copy));
        {
            QFile file(copy);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(kThirdRowNullMask));
            char mask = 0;
            QVERIFY(file.getChar(&mask));
            // All five bits are set, so every column of the third row holds a value.
            QCOMPARE(quint8(mask), quint8(0x1f));
            QVERIFY(file.seek(kThirdRowNullMask));
            // 0x1f & ~0x0c = 0x13, which clears bits 2 and 3, the third and fourth columns. The
            // enclosing block closes the file before it is read again.
            QVERIFY(file.putChar(char(0x1f & ~0x0c)));  // UserSex and UserBirthday
        }
        const std::unique_ptr<TableCursor> cursor = JetReader(copy).openTable(QStringLiteral("Users"));
        const QList<QVariantList> rows = allRows(*cursor);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[2].at(1), QVariant(QStringLiteral("张三")));
        QVERIFY(rows[2].at(2).isNull());
        QVERIFY(rows[2].at(3).isNull());
        QCOMPARE(rows[2].at(4), QVariant(true));
        // The second row is untouched, so only the patched row lost its values.
        QVERIFY(!rows[1].at(2).isNull());
    }

    void sourceStaysByteForByte()
    {
        // The hash and the modification time are taken before anything opens the file.
        const QByteArray before = digest(kUsers);
        const QDateTime modified = QFileInfo(kUsers).lastModified();
        {
            // Reader and source live only in this block, so anything they do on closing happens
            // before the checks below.
            const JetReader reader(kUsers);
            JetTableSource source(kUsers, QStringLiteral("Users"));
            QVariantList row;
            int line = 0;
            // Drains every row through the source; the cursor then reads the file a second time.
            while (source.next(row, line)) {
            }
            allRows(*reader.openTable(QStringLiteral("Users")));
        }
        QCOMPARE(digest(kUsers), before);
        QCOMPARE(QFileInfo(kUsers).lastModified(), modified);
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("content");  // empty with `folder`: a folder of that name
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("words");

        // Every data row below starts from an unchanged copy of the committed file's bytes.
        const QByteArray jet = readAll(kUsers);
        QByteArray unknownVersion = jet;
        // 0x20 is a version byte the reader does not know.
        unknownVersion[0x14] = char(0x20);
        // Jet 3's pages are half the size: the list of tables is not where the header says.
        QByteArray wrongVersion = jet;
        wrongVersion[0x14] = char(0);

        // A null QByteArray means no file is written at all. The empty row's QByteArray("") is not
        // null, so it writes a zero-byte file.
        QTest::newRow("missing") << QByteArray() << false << DataErrors::FileNotFound << "Could not find";
        QTest::newRow("folder") << QByteArray() << true << DataErrors::NotADatabase << "folder";
        QTest::newRow("empty") << QByteArray("") << false << DataErrors::NotADatabase << "not an Access database";
        // The 16-byte SQLite header is padded with zeros to 4096 bytes.
        QTest::newRow("SQLite") << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0') << false
                                << DataErrors::NotADatabase << "not an Access database";
        QTest::newRow("text") << QByteArray("Name,Phone\nAnn,555\n") << false << DataErrors::NotADatabase
                              << "not an Access database";
        QTest::newRow("unknown version") << unknownVersion << false << DataErrors::NotADatabase << "cannot read";
        QTest::newRow("cut short") << jet.left(200) << false << DataErrors::NotADatabase << "damaged";
        QTest::newRow("Jet 3 header on Jet 4 pages") << wrongVersion << false << DataErrors::NotADatabase << "damaged";
    }

    void unreadableFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, folder);
        QFETCH(int, number);
        QFETCH(QString, words);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Contacts.mdb"));
        // Exactly one of three setups applies: a folder, a file with `content`, or nothing at the
        // path.
        if (folder)
            QVERIFY(QDir().mkdir(path));
        else if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        try {
            JetReader reader(path);
            QFAIL("the file was read");
        } catch (const DataError& error) {
            QCOMPARE(error.number(), number);
            QVERIFY2(error.description().contains(words), qPrintable(error.description()));
        }
        // A rejected file must keep its bytes unchanged.
        if (!folder && !content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
        }
    }

    void unknownTable()
    {
        try {
            // table() throws for a name that is not in the file instead of returning an empty
            // pointer.
            JetReader(kUsers).table(QStringLiteral("Orders"));
            QFAIL("a table that is not there was opened");
        } catch (const DataError& error) {
            QVERIFY(error.description().contains(QStringLiteral("no table named 'Orders'")));
        }
    }

    void tableSource()
    {
        JetTableSource source(kUsers, QStringLiteral("Users"));
        QCOMPARE(source.columnNames(), (QStringList{"UserId", "UserName", "UserSex", "UserBirthday", "UserMarried"}));
        // The progress total is the table's stated row count, known before any row is read.
        QCOMPARE(source.progressTotal(), 3);
        QVariantList row;
        int line = 0;
        QList<int> lines;
        while (source.next(row, line))
            lines.append(line);
        // Lines are numbered from 1, one per row.
        QCOMPARE(lines, (QList<int>{1, 2, 3}));
        QCOMPARE(source.progressDone(), 3);
        // rewind() makes numbering start at 1 again on the first row.
        source.rewind();
        QVERIFY(source.next(row, line));
        QCOMPARE(line, 1);
        QCOMPARE(row.at(1), QVariant(QStringLiteral("Nuintun")));
    }

    // The table stored as contacts, as a CSV file's rows would be.
    void importsTable()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Contacts.mdb"));
        Schema::CreateDatabase(path, false);
        JetTableSource source(kUsers, QStringLiteral("Users"));
        // UserName is mapped to FirstName and UserBirthday to Birthdate; the other three columns
        // are left unmapped.
        FieldMapping mapping(5);
        mapping.setField(1, QStringLiteral("FirstName"));
        mapping.setField(3, QStringLiteral("Birthdate"));
        ImportSummary summary;
        {
            Connection connection;
            connection.open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
            summary = ContactImporter(connection).importTable(source, mapping);
            QSqlQuery query(connection.database());
            // ORDER BY Birthdate fixes the order of the rows, and toString() turns each birthdate
            // into yyyy-MM-dd.
            QVERIFY(query.exec(QStringLiteral("SELECT FirstName, Birthdate FROM Contacts ORDER BY Birthdate")));
            QStringList stored;
            while (query.next())
                stored.append(query.value(0).toString() + u'|' + query.value(1).toString());
            QCOMPARE(stored, (QStringList{"张三|1986-12-18", "Angela|1988-12-18", "Nuintun|1989-01-25"}));
        }
        // The connection has already closed with its block, and the summary still counts all three
        // rows.
        QCOMPARE(summary.imported, 3);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestJetReader)
#include "tst_jet_reader.moc"
