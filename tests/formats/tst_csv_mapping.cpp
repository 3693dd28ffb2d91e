// CSV reading (RFC 4180, separators, encodings, broken files) and the mapping of columns to fields.

#include "formats/ContactFields.h"
#include "formats/FieldMapping.h"
#include "formats/FormatError.h"
#include "formats/csv/CsvSource.h"
#include "support/DefaultCaptions.h"

#include <QDate>
#include <QTest>

namespace {

// Every row as "a|b|c" (null shown as ~), rows joined by " / ".
QString readRows(CsvSource& source)
{
    // Each entry starts with the line on which its row begins. The source is read to its end, so
    // reading again needs rewind().
    QStringList rows;
    QVariantList row;
    int line = 0;
    // next() fills row and line and returns false when no row is left.
    while (source.next(row, line)) {
        QStringList fields;
        for (const QVariant& value : row)
            fields.append(value.isNull() ? QStringLiteral("~") : value.toString());
        rows.append(QString::number(line) + u':' + fields.join(u'|'));
    }
    return rows.join(QStringLiteral(" / "));
}

}  // namespace

// Each private slot is a Qt Test function fed by the _data slot of the same name. The tests read
// CsvSource rows and check FieldMapping's guesses and records.
class TestCsvMapping : public QObject {
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void brokenFiles_data();
    void brokenFiles();
    void rewindAndNotes();
    void readInParts();
    void guess_data();
    void guess();
    void records_data();
    void records();
    void setFieldRefusesUnknownNames();
};

// Each case gives raw bytes, the separator expected to be found, the header names and the rows as
// readRows writes them.
void TestCsvMapping::reading_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("rows");

    QTest::newRow("comma, CRLF") << QByteArray("A,B,C\r\n1,2,3\r\n4,5,6\r\n") << "," << QStringList{"A", "B", "C"}
                                 << "2:1|2|3 / 3:4|5|6";
    // The header holds no comma, so the semicolon is taken and "1,5" stays one field.
    QTest::newRow("semicolon, commas in data")
        << QByteArray("A;B\n1,5;2,5\n") << ";" << QStringList{"A", "B"} << "2:1,5|2,5";
    // The header holds one tab and one comma, and the tab is expected as the separator.
    QTest::newRow("tab") << QByteArray("A\tB, or not\n1\t2\n") << "\t" << QStringList{"A", "B, or not"} << "2:1|2";
    QTest::newRow("quoted separators and doubled quotes")
        << QByteArray("Name,Note\n\"Lee, Ann\",\"She said \"\"hi\"\"\"\n") << "," << QStringList{"Name", "Note"}
        << "2:Lee, Ann|She said \"hi\"";
    QTest::newRow("line breaks inside quotes, lines counted")
        << QByteArray("A,B\r\n\"one\r\ntwo\",x\r\n\"3\n4\n5\",y\r\nz,w\r\n") << "," << QStringList{"A", "B"}
        << "2:one\r\ntwo|x / 4:3\n4\n5|y / 7:z|w";
    // The quoted ; in the header does not count, so the comma is the separator.
    QTest::newRow("separator quoted in the header")
        << QByteArray("\"a;b\",c,d\n1,2,3\n") << "," << QStringList{"a;b", "c", "d"} << "2:1|2|3";
    // The byte-order mark is dropped, so the first column is "Name" and not the mark plus "Name".
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBFName,City\nJos\xC3\xA9,K\xC3\xB6ln\n") << "," << QStringList{"Name", "City"}
        << QStringLiteral("2:Jos\u00e9|K\u00f6ln");
    // These bytes are not valid UTF-8, so they are read as Windows-1252: E9 gives é, F6 gives ö
    // and 80 gives €.
    QTest::newRow("Windows-1252") << QByteArray("Name;City\nJos\xE9;K\xF6ln \x80\n") << ";"
                                  << QStringList{"Name", "City"} << QStringLiteral("2:Jos\u00e9|K\u00f6ln \u20ac");
    QTest::newRow("short rows, blank lines, trailing separator")
        << QByteArray("A,B,C\n\n1\n2,,3,\n\n") << "," << QStringList{"A", "B", "C"} << "3:1|~|~ / 4:2|~|3";
    // A lone CR ends a line, and a last line without a line end is still read.
    QTest::newRow("no line end at the end, CR only")
        << QByteArray("A,B\r1,2\r3,4") << "," << QStringList{"A", "B"} << "2:1|2 / 3:3|4";
    QTest::newRow("spreadsheet separator hint")
        << QByteArray("sep=;\nA;B\n1;2\n") << ";" << QStringList{"A", "B"} << "3:1|2";
    QTest::newRow("CR CR LF, lines counted as the file's") << QByteArray("A,B\r\r\n1,\"x\r\r\ny\"\r\r\n\r\r\n3,4\r\r\n")
                                                           << "," << QStringList{"A", "B"} << "2:1|x\r\ny / 5:3|4";
    // The length is needed because the data holds NULs. The test expects UTF-16 to be found with
    // no mark, and the last line has no line end.
    QTest::newRow("UTF-16 without its mark") << QByteArray(
                                                    "A\0,\0B\0\n\0"
                                                    "1\0,\0"
                                                    "2\0",
                                                    14)
                                             << "," << QStringList{"A", "B"} << "2:1|2";
    // FF FE is the little-endian UTF-16 byte-order mark, and this data is tab-separated.
    QTest::newRow("UTF-16 from a spreadsheet") << QByteArray(
                                                      "\xFF\xFE"
                                                      "A\0\t\0B\0\n\0"
                                                      "1\0\t\0"
                                                      "2\0",
                                                      16)
                                               << "\t" << QStringList{"A", "B"} << "2:1|2";
}

void TestCsvMapping::reading()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, separator);
    QFETCH(QStringList, columns);
    QFETCH(QString, rows);
    CsvSource source(data);
    // The separator is wrapped in a QString to compare it with the row's text.
    QCOMPARE(QString(source.separator()), separator);
    QCOMPARE(source.columnNames(), columns);
    QCOMPARE(readRows(source), rows);
}

// Each case gives the line the error reports and words its message must contain.
void TestCsvMapping::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("words");

    QTest::newRow("more fields than the header") << QByteArray("A,B\n1,2\n\"x\ny\",2\n3,4,5\n") << 5 << "3 fields";
    QTest::newRow("quote never closed") << QByteArray("A,B\n1,2\n3,\"open\n4,5\n") << 3 << "no closing quote";
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 17) << 3 << "binary";
    // A byte-order mark and one line end count as empty, with no line to blame.
    QTest::newRow("empty") << QByteArray("\xEF\xBB\xBF\r\n") << 0 << "empty";
    QTest::newRow("a NUL in UTF-16") << QByteArray(
                                            "\xFF\xFE"
                                            "A\0\n\0x\0\n\0y\0\0\0\n\0",
                                            16)
                                     << 3 << "NUL";
    QTest::newRow("a NUL past the first kilobytes")
        << QByteArray("A,B\n") + QByteArray("1,2\n").repeated(5000) + QByteArray("3,\0\n", 5) << 5002 << "binary";
    QTest::newRow("columns beyond reason") << QByteArray(",").repeated(100000) + "\n1\n" << 1 << "more than 1000";
    QTest::newRow("a vCard named .csv") << QByteArray("\r\nBEGIN:VCARD\r\nN:a;b\r\nEND:VCARD\r\n") << 2 << "vCard";
}

// The error may come from the constructor or from reading. QVERIFY2 prints the full error text if
// the words are missing.
void TestCsvMapping::brokenFiles()
{
    QFETCH(QByteArray, data);
    QFETCH(int, line);
    QFETCH(QString, words);
    try {
        CsvSource source(data);
        readRows(source);
        QFAIL("a broken file was read");
    } catch (const FormatError& error) {
        QCOMPARE(error.line(), line);
        QVERIFY2(error.message().contains(words), qPrintable(error.text()));
    }
}

// Byte E9 is not UTF-8, so the file is read as Windows-1252 with one note. After rewind() the same
// rows come back, and the note is still counted once. A plain ASCII file gives no note.
void TestCsvMapping::rewindAndNotes()
{
    CsvSource source(QByteArray("A\n\xE9\n2\n"));
    QCOMPARE(readRows(source), QStringLiteral("2:\u00e9 / 3:2"));
    source.rewind();
    QCOMPARE(readRows(source), QStringLiteral("2:\u00e9 / 3:2"));
    QCOMPARE(source.notes().size(), 1);
    QVERIFY(source.notes().first().contains(QLatin1String("Windows-1252")));
    QVERIFY(CsvSource(QByteArray("A\nx\n")).notes().isEmpty());
}

// A file bigger than one read, with a quoted field and a line end across the reads, comes out as it
// stands, and again after a rewind.
void TestCsvMapping::readInParts()
{
    // Each row's quoted note holds a comma and a CRLF, and the row ends in CR CR LF. Over 60000
    // rows, read boundaries fall inside quotes and inside line ends.
    QByteArray data = "First,Notes\r\n";
    const QByteArray row = "Ann,\"a long note, with a comma\r\nand a second line\"\r\r\n";
    for (int i = 0; i < 60000; ++i)
        data += row;
    // << binds tighter than >, so this checks that the data is more than 3 MiB.
    QVERIFY(data.size() > 3 << 20);
    CsvSource source(data);
    for (int pass = 0; pass < 2; ++pass) {
        QVariantList values;
        int line = 0;
        int rows = 0;
        int lastLine = 0;
        while (source.next(values, line)) {
            // A row split wrongly at a read boundary would show as a changed note.
            if (values.value(1).toString() != QLatin1String("a long note, with a comma\r\nand a second line"))
                QFAIL(qPrintable(QStringLiteral("row %1 read wrong: %2").arg(rows).arg(values.value(1).toString())));
            ++rows;
            lastLine = line;
        }
        QCOMPARE(rows, 60000);
        QCOMPARE(lastLine, 2 + 2 * 59999);
        // After the last row, progress must count every byte of the data.
        QCOMPARE(source.progressDone(), qint64(data.size()));
        // The second pass must read the same rows after this rewind.
        source.rewind();
    }
}

// Each case gives the header, the field captions to match (empty for none) and the field expected
// for each column, where "" means none. An empty expected list makes guess() check the
// whole-export rules instead.
void TestCsvMapping::guess_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("expected");

    // Headers equal to the field names map one to one.
    QTest::newRow("Telvarin's own export") << ContactFields::all() << QStringList() << ContactFields::all();
    // Business Street and Business Street 2 both map to Address, whose lines are joined. The home
    // street and city map to nothing because a business address is there.
    QTest::newRow("a mail program's export") << QStringList{"Title",
                                                            "First Name",
                                                            "Middle Name",
                                                            "Last Name",
                                                            "Company",
                                                            "Job Title",
                                                            "Business Street",
                                                            "Business Street 2",
                                                            "Business City",
                                                            "Business State",
                                                            "Business Postal Code",
                                                            "Business Country/Region",
                                                            "Home Street",
                                                            "Home City",
                                                            "Business Fax",
                                                            "Business Phone",
                                                            "Home Phone",
                                                            "Mobile Phone",
                                                            "Birthday",
                                                            "Categories",
                                                            "E-mail Address",
                                                            "Notes"}
                                             << QStringList()
                                             << QStringList{"",
                                                            "FirstName",
                                                            "",
                                                            "LastName",
                                                            "CompanyName",
                                                            "Title",
                                                            "Address",
                                                            "Address",
                                                            "City",
                                                            "StateOrProvince",
                                                            "PostalCode",
                                                            "Country",
                                                            "",
                                                            "",
                                                            "FaxNumber",
                                                            "WorkPhone",
                                                            "HomePhone",
                                                            "MobilePhone",
                                                            "Birthdate",
                                                            "ContactType",
                                                            "EmailName",
                                                            "Notes"};
    // With no business address, the home columns fill Address and City.
    QTest::newRow("home address when there is no business one")
        << QStringList{"Given Name", "Family Name", "Home Street", "Home City", "Zip", "E-mail 1 - Value"}
        << QStringList() << QStringList{"FirstName", "LastName", "Address", "City", "PostalCode", "EmailName"};
    // A column named as Telvarin names the field wins over a caption.
    QTest::newRow("captions in use, renamed") << QStringList{"Vorname", "Nachname", "Firma", "first name"} << [] {
        // The captions start as the defaults with entries 0, 3 and 10 renamed. Vorname is expected
        // to get no field, because the fourth column, "first name", names FirstName directly.
        QStringList captions = DefaultCaptions;
        captions[0] = "Vorname:";
        captions[10] = "Nachname";
        captions[3] = "Firma";
        return captions;
    }() << QStringList{"", "LastName", "CompanyName", "FirstName"};
    // Case and punctuation are ignored, so "spouse's interests" reaches SpousesInterests. "Full
    // Name" and "Phone Numbers" match nothing.
    QTest::newRow("default captions, case and punctuation ignored")
        << QStringList{"E-MAIL ADDRESS", "post code", "salutation", "Full Name", "Phone Numbers", "spouse's interests"}
        << DefaultCaptions << QStringList{"EmailName", "PostalCode", "Dear", "", "", "SpousesInterests"};
    // Plain "Phone" maps to nothing. Of "Email" and "E-mail", only the first gets EmailName.
    QTest::newRow("one column per field") << QStringList{"Phone", "Work Phone", "Email", "E-mail"} << QStringList()
                                          << QStringList{"", "WorkPhone", "EmailName", ""};
    // A mail program's whole export: Import must be possible as guessed, so no field gets two
    // columns (the street lines of the business address join as Address's lines).
    QTest::newRow("a mail program's 92 columns") << QStringList{"Title",
                                                                "First Name",
                                                                "Middle Name",
                                                                "Last Name",
                                                                "Suffix",
                                                                "Company",
                                                                "Department",
                                                                "Job Title",
                                                                "Business Street",
                                                                "Business Street 2",
                                                                "Business Street 3",
                                                                "Business City",
                                                                "Business State",
                                                                "Business Postal Code",
                                                                "Business Country/Region",
                                                                "Home Street",
                                                                "Home Street 2",
                                                                "Home Street 3",
                                                                "Home City",
                                                                "Home State",
                                                                "Home Postal Code",
                                                                "Home Country/Region",
                                                                "Other Street",
                                                                "Other Street 2",
                                                                "Other Street 3",
                                                                "Other City",
                                                                "Other State",
                                                                "Other Postal Code",
                                                                "Other Country/Region",
                                                                "Assistant's Phone",
                                                                "Business Fax",
                                                                "Business Phone",
                                                                "Business Phone 2",
                                                                "Callback",
                                                                "Car Phone",
                                                                "Company Main Phone",
                                                                "Home Fax",
                                                                "Home Phone",
                                                                "Home Phone 2",
                                                                "ISDN",
                                                                "Mobile Phone",
                                                                "Other Fax",
                                                                "Other Phone",
                                                                "Pager",
                                                                "Primary Phone",
                                                                "Radio Phone",
                                                                "TTY/TDD Phone",
                                                                "Telex",
                                                                "Account",
                                                                "Anniversary",
                                                                "Assistant's Name",
                                                                "Billing Information",
                                                                "Birthday",
                                                                "Business Address PO Box",
                                                                "Categories",
                                                                "Children",
                                                                "Directory Server",
                                                                "E-mail Address",
                                                                "E-mail Type",
                                                                "E-mail Display Name",
                                                                "E-mail 2 Address",
                                                                "E-mail 2 Type",
                                                                "E-mail 2 Display Name",
                                                                "E-mail 3 Address",
                                                                "E-mail 3 Type",
                                                                "E-mail 3 Display Name",
                                                                "Gender",
                                                                "Government ID Number",
                                                                "Hobby",
                                                                "Home Address PO Box",
                                                                "Initials",
                                                                "Internet Free Busy",
                                                                "Keywords",
                                                                "Language",
                                                                "Location",
                                                                "Manager's Name",
                                                                "Mileage",
                                                                "Notes",
                                                                "Office Location",
                                                                "Organizational ID Number",
                                                                "Other Address PO Box",
                                                                "Priority",
                                                                "Private",
                                                                "Profession",
                                                                "Referred By",
                                                                "Sensitivity",
                                                                "Spouse",
                                                                "User 1",
                                                                "User 2",
                                                                "User 3",
                                                                "User 4",
                                                                "Web Page"}
                                                 << DefaultCaptions << QStringList();
}

// An empty expected list means the 92-column case. Multi-line fields may take several columns, but
// every other field must have exactly one column, and 18 distinct such fields must be filled.
void TestCsvMapping::guess()
{
    QFETCH(QStringList, columns);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, expected);
    const FieldMapping mapping = FieldMapping::guess(columns, captions);
    if (!expected.isEmpty()) {
        QCOMPARE(mapping.fields(), expected);
        return;
    }
    QHash<QString, QStringList> columnsOf;
    for (int column = 0; column < columns.size(); ++column)
        if (!mapping.field(column).isEmpty() && !ContactFields::isMultiLine(mapping.field(column)))
            columnsOf[mapping.field(column)].append(columns[column]);
    for (auto it = columnsOf.cbegin(); it != columnsOf.cend(); ++it)
        QVERIFY2(it->size() == 1, qPrintable(it.key() + QStringLiteral(": ") + it->join(QStringLiteral(", "))));
    QCOMPARE(columnsOf.size(), 18);
}

// Each case gives the field set on each column, the header names, one row of values, the sorted
// field=value pairs expected and the lines of the warnings. records() passes 7 as the row's line.
void TestCsvMapping::records_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QVariantList>("row");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<int>>("warnedLines");

    const QStringList date = {"Birthdate"};
    QTest::newRow("ISO date") << date << date << QVariantList{"1970-01-31"} << QStringList{"Birthdate=1970-01-31"}
                              << QList<int>{};
    QTest::newRow("date with a time") << date << date << QVariantList{"1970-01-31 00:00:00"}
                                      << QStringList{"Birthdate=1970-01-31"} << QList<int>{};
    // Day first is the default: 03/04/1970 is 3 April.
    QTest::newRow("day first") << date << date << QVariantList{"03/04/1970"} << QStringList{"Birthdate=1970-04-03"}
                               << QList<int>{};
    // 13 cannot be a month, so 4/13/1970 is read month first.
    QTest::newRow("month first only when it must be")
        << date << date << QVariantList{"4/13/1970"} << QStringList{"Birthdate=1970-04-13"} << QList<int>{};
    QTest::newRow("dotted") << date << date << QVariantList{"13.4.1970"} << QStringList{"Birthdate=1970-04-13"}
                            << QList<int>{};
    QTest::newRow("compact") << date << date << QVariantList{"19700413"} << QStringList{"Birthdate=1970-04-13"}
                             << QList<int>{};
    QTest::newRow("a date value") << date << date << QVariantList{QDate(2001, 2, 3)}
                                  << QStringList{"Birthdate=2001-02-03"} << QList<int>{};
    // "0/0/00" is taken as an empty date: no value and no warning.
    QTest::newRow("empty date of a mail program")
        << date << date << QVariantList{"0/0/00"} << QStringList{} << QList<int>{};
    QTest::newRow("no date") << date << date << QVariantList{"soon"} << QStringList{} << QList<int>{7};
    QTest::newRow("impossible date") << date << date << QVariantList{"31/02/1970"} << QStringList{} << QList<int>{7};
    // Address lines are joined by a line break, Title parts by a blank, the null Notes part is
    // dropped, and the column with field "" is left out.
    QTest::newRow("street lines join, others with a blank")
        << QStringList{"Address", "Address", "Notes", "Notes", "Title", "Title", ""}
        << QStringList{"S1", "S2", "N1", "N2", "T1", "T2", "X"}
        << QVariantList{"1 Main St", "Floor 2", "a", QVariant(), "Head", "of sales", "dropped"}
        << QStringList{"Address=1 Main St\nFloor 2", "Notes=a", "Title=Head of sales"} << QList<int>{};
    QTest::newRow("categories give their first")
        << QStringList{"ContactType"} << QStringList{"Categories"} << QVariantList{"Business;Friends"}
        << QStringList{"ContactType=Business"} << QList<int>{};
    // The ":::" entries starting with * are passed over, and of Friends and Golf the last, Golf,
    // is taken.
    QTest::newRow("system groups are passed over: the last real group")
        << QStringList{"ContactType"} << QStringList{"Group Membership"}
        << QVariantList{"* myContacts ::: Friends ::: Golf ::: * starred"} << QStringList{"ContactType=Golf"}
        << QList<int>{};
    QTest::newRow("phones by the type beside them, the rest to Notes")
        << QStringList{"", "PhoneByType", "", "PhoneByType", "", "PhoneByType", "WorkPhone"}
        << QStringList{"Phone 1 - Type",
                       "Phone 1 - Value",
                       "Phone 2 - Type",
                       "Phone 2 - Value",
                       "Phone 3 - Type",
                       "Phone 3 - Value",
                       "Work"}
        << QVariantList{"Home Fax", "1 ::: 2", "Other", "3", "Mobile", "4", "5"}
        << QStringList{"FaxNumber=1", "HomePhone=3", "MobilePhone=4",
                       "Notes=Also in the imported row:\nPhone (Home Fax): 2", "WorkPhone=5"}
        << QList<int>{7};
    // A column named ContactType itself keeps its whole value, ';' included, unlike Categories.
    QTest::newRow("Telvarin's type column is kept whole")
        << QStringList{"ContactType"} << QStringList{"ContactType"} << QVariantList{"Suppliers; overseas"}
        << QStringList{"ContactType=Suppliers; overseas"} << QList<int>{};
    QTest::newRow("numbers from a table become text")
        << QStringList{"PostalCode"} << QStringList{"Zip"} << QVariantList{12345} << QStringList{"PostalCode=12345"}
        << QList<int>{};
}

// The mapping is built from the header names, then each column gets its field, and a PhoneByType
// column gets the column before it as its type column. The record's values and its contactType are
// written as field=value and sorted, because QHash order is unspecified.
void TestCsvMapping::records()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, names);
    QFETCH(QVariantList, row);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, warnedLines);
    FieldMapping mapping(names);
    for (int i = 0; i < fields.size(); ++i) {
        mapping.setField(i, fields[i]);
        if (fields[i] == ContactFields::PhoneByType)
            mapping.setTypeColumn(i, i - 1);
    }
    ImportWarnings warnings;
    const ContactRecord record = mapping.record(row, 7, warnings);
    QStringList actual;
    for (auto it = record.values.cbegin(); it != record.values.cend(); ++it)
        actual.append(it.key() + u'=' +
                      (it.value().typeId() == QMetaType::QDate ? it.value().toDate().toString(Qt::ISODate)
                                                               : it.value().toString()));
    if (!record.contactType.isEmpty())
        actual.append(QStringLiteral("ContactType=") + record.contactType);
    actual.sort();
    QCOMPARE(actual, expected);
    QList<int> lines;
    for (const ImportWarning& warning : warnings)
        lines.append(warning.line);
    QCOMPARE(lines, warnedLines);
}

void TestCsvMapping::setFieldRefusesUnknownNames()
{
    // The mapping has two columns, 0 and 1. Both the field ContactID and the column index 2 are
    // refused with std::invalid_argument. Only the valid set changes the mapping, leaving column 0
    // empty.
    FieldMapping mapping(2);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, mapping.setField(0, QStringLiteral("ContactID")));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, mapping.setField(2, QStringLiteral("City")));
    mapping.setField(1, QStringLiteral("City"));
    QCOMPARE(mapping.fields(), (QStringList{"", "City"}));
}

// Gives a main without a GUI application. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestCsvMapping)
#include "tst_csv_mapping.moc"
