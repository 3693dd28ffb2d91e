// Writing contacts out: the vCard line writer, CSV quoting, the temporary file, and the round trips
// (export everything, import into an empty database, compare field by field with plain SQL).

#include "data/DataTestSupport.h"
#include "data/postgres/PostgresBackend.h"
#include "formats/ContactExporter.h"
#include "formats/ContactFields.h"
#include "formats/ContactImporter.h"
#include "formats/FieldMapping.h"
#include "formats/FormatError.h"
#include "formats/csv/CsvSource.h"
#include "formats/vcard/VCardLineReader.h"
#include "formats/vcard/VCardWriter.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTest>

namespace {

// A file that cannot be opened gives an empty array, so a test compares it as empty instead of
// stopping.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Throws if the file cannot be opened or fewer bytes are written than given.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        throw std::runtime_error("cannot write the test file");
}

// Every contact with its type by name, in key order, keys left out.
QList<QVariantList> contents(const TempDatabase& db)
{
    // Each column gets the `c.` prefix because both joined tables have `ContactTypeID`. The type
    // is compared by name, so a target that gives its types other keys still matches.
    QStringList columns;
    for (const QString& column : ContactFields::columns())
        columns.append(QStringLiteral("c.") + column);
    return db.rows(QStringLiteral("SELECT %1, t.ContactType FROM Contacts c LEFT JOIN \"Contact Types\" t ON "
                                  "t.ContactTypeID = c.ContactTypeID ORDER BY c.ContactID")
                       .arg(columns.join(u',')));
}

// Contacts that test what files make hard: quotes, separators, line breaks, non-Latin text,
// characters of four UTF-8 bytes where a long line folds, and contacts with little in them.
void fillTestContacts(const TempDatabase& db)
{
    // The inserts below refer to the first two types as 1 and 2. 'unused' is meant to have no
    // contact at all, so an export meets a type with nothing in it.
    db.exec(QStringLiteral("INSERT INTO \"Contact Types\" (ContactType) VALUES ('Customers, key'), (?), ('unused')"),
            {QStringLiteral("Клиенты; VIP")});
    const QStringList columns = ContactFields::columns();
    // Builds the column list and one `?` per value from the hash, and binds the values instead of
    // splicing them into the SQL. Quotes and backslashes in the test data thus reach the database
    // unchanged. Type 0 is stored as NULL.
    auto insert = [&](const QHash<QString, QVariant>& values, int type) {
        QStringList names;
        QStringList marks;
        QVariantList binds;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            names.append(it.key());
            marks.append(QStringLiteral("?"));
            binds.append(it.value());
        }
        names.append(QStringLiteral("ContactTypeID"));
        marks.append(QStringLiteral("?"));
        binds.append(type ? QVariant(type) : QVariant());
        db.exec(QStringLiteral("INSERT INTO Contacts (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')), binds);
    };
    QHash<QString, QVariant> full;
    // Values are paired with `ContactFields::columns()` by position in the loop below, so this
    // list must follow that order and be at least as long (26 entries here).
    const QStringList fullValues = {
        "Ann",
        "O'Neil \"Nan\"",
        "Head; Sales, EMEA",
        "1 Main St\nFloor 2, Suite \"B\"\n\\Rear\\",
        QStringLiteral("Köln"),
        "NRW",
        "50667",
        "West",
        "Deutschland",
        "Acme; Co., Ltd.",
        "Dear Ann,",
        "ann@acme.test",
        "+49 221 555 0100 x12",
        "34",
        "(0221) 555-0101",
        "0170 5550102",
        "+49 221 555 0199",
        "Line one\nLine two: \\backslash\\ and ;,:\n\nafter a blank line, \"quoted\"",
        "Bob",
        "Married",
        "Bonn",
        "Jo",
        "1970-01-31",
        "Chess, Go",
        "Tennis; golf",
        "Max, Mia",
    };
    for (int i = 0; i < columns.size(); ++i)
        full.insert(columns[i], fullValues[i]);
    insert(full, 1);
    // Greek, Japanese and right-to-left text, plus emoji in the notes so that a fold falls near
    // four-byte characters, and a leap-day birthday.
    insert({{"FirstName", QStringLiteral("Δημήτρης")},
            {"LastName", QStringLiteral("Παπαδόπουλος")},
            {"CompanyName", QStringLiteral("株式会社テスト")},
            {"Address", QStringLiteral("東京都千代田区\n丸の内1-1")},
            {"Notes", QStringLiteral("長い行は七十五オクテットで折り返されます。😀😀😀😀😀😀😀😀 عربى נכון 😀")},
            {"Birthdate", "2000-02-29"}},
           2);
    // Contacts without a type: one with only a last name, one with only a company and a work
    // phone.
    insert({{"LastName", "Solo"}}, 0);
    insert({{"CompanyName", "Nameless Ltd"}, {"WorkPhone", "555 0000"}}, 0);
    // The notes begin with `=` and the salutation with a quote and `@`. The CSV export marks such
    // values, and the import must still give them back unchanged.
    insert({{"FirstName", "Cher"},
            {"EmailName", "cher@x.test"},
            {"City", "Paris"},
            {"Notes", "=SUM(1;2)"},
            {"Dear", "'@x"}},
           1);
}

}  // namespace

class TestContactExport : public QObject {
    Q_OBJECT

private slots:
    void folding_data();
    void folding();
    void csvFields_data();
    void csvFields();
    void roundTrip_data();
    void roundTrip();
    void oneContact();
    void cancelAndFailureKeepTheOldFile();
    void uidsStayWithTheirContacts();
};

void TestContactExport::folding_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("short") << "Ann";
    QTest::newRow("long ASCII") << QString(200, u'a');
    QTest::newRow("two-byte letters") << QString(100, QChar(0x00e9));
    // 70 characters of three bytes each make 210 bytes, so the value needs several folds that must
    // not cut a character.
    QTest::newRow("three-byte letters") << QString(70, QChar(0x6f22));
    // Each "x😀" is 5 bytes, so 40 of them make 200 bytes, and a fold often falls beside a
    // four-byte character.
    QTest::newRow("four-byte characters") << QStringLiteral("x😀").repeated(40);
    QTest::newRow("a NUL stored by an older import") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    QTest::newRow("escapes near the fold") << QStringLiteral("a,b;c\\d\ne").repeated(30);
}

void TestContactExport::folding()
{
    QFETCH(QString, value);
    QByteArray out;
    VCardWriter(out).text(u"NOTE", value);
    QVERIFY(out.endsWith("\r\n"));
    // Dropping the final CRLF and splitting on LF leaves a CR on every line but the last, which
    // the loop checks and strips.
    const QList<QByteArray> lines = out.chopped(2).split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (i + 1 < lines.size()) {
            QVERIFY2(line.endsWith('\r'), "a line ends without CR");
            line.chop(1);
        }
        // At most 75 bytes without the line break, counting the leading space of a continuation
        // line.
        QVERIFY2(line.size() <= 75, line.constData());
        QVERIFY(!line.contains('\r'));
        if (i > 0)
            QVERIFY(line.startsWith(' '));
        // Each line is whole UTF-8 on its own: the fold split no character.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        decoder.decode(line);
        QVERIFY2(!decoder.hasError(), line.constData());
    }
    VCardLineReader reader(out);
    VCardLine line;
    // The reader joins the folded lines and undoes the escapes, so the whole value comes back as
    // one line.
    QVERIFY(reader.next(line));
    QCOMPARE(line.text(), QString(value).remove(QChar(0)));  // a NUL no reader takes is left out
}

void TestContactExport::csvFields_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    // clang-format off
    QTest::newRow("plain") << "Ann" << "Ann";
    QTest::newRow("comma") << "a,b" << "\"a,b\"";
    QTest::newRow("quotes") << "say \"hi\"" << "\"say \"\"hi\"\"\"";
    QTest::newRow("line break") << "a\nb" << "\"a\nb\"";
    QTest::newRow("semicolon") << "a;b" << "\"a;b\"";
    QTest::newRow("blank at the end") << "a " << "\"a \"";
    // A value starting with `=` gets a leading quote, and since it also holds quotes it is quoted
    // as a whole with the inner quotes doubled.
    QTest::newRow("formula") << "=HYPERLINK(\"x\")" << "\"'=HYPERLINK(\"\"x\"\")\"";
    QTest::newRow("at sign") << "@SUM(A1)" << "'@SUM(A1)";
    QTest::newRow("plus before a word") << "+cmd|x" << "'+cmd|x";
    QTest::newRow("a quote before a formula sign") << "'=1" << "''=1";
    // A plus followed by digits and blanks reads as a phone number and is written unchanged,
    // unlike `+1+2` below.
    QTest::newRow("international phone") << "+49 221 555" << "+49 221 555";
    QTest::newRow("negative number") << "-2" << "-2";
    QTest::newRow("a quote alone") << "'quoted'" << "'quoted'";
    QTest::newRow("a number going on as a command") << "-1+cmd|' /C calc'!A0" << "'-1+cmd|' /C calc'!A0";
    QTest::newRow("a sum of numbers") << "+1+2" << "'+1+2";
    QTest::newRow("blank before equals") << " =1+2" << "' =1+2";
    // A tab before the formula sign both gets the leading quote and makes the field quoted.
    QTest::newRow("tab before equals") << "\t=1" << "\"'\t=1\"";
    QTest::newRow("a phone number with blanks") << "+44 20 7946 0000" << "+44 20 7946 0000";
    QTest::newRow("a phone number with brackets and dots") << "-(0)20.7946/0000" << "-(0)20.7946/0000";
    QTest::newRow("a sign alone") << "-" << "-";
    QTest::newRow("a NUL stored by an older import") << QStringLiteral("a") + QChar(0) + "b" << "ab";
    // clang-format on
}

void TestContactExport::csvFields()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    ContactRecord record;
    record.values.insert(QStringLiteral("FirstName"), value);
    QByteArray out;
    ContactExporter::appendCsvHeader(out);
    // The header's length is noted so that only the contact's row is compared.
    const qsizetype header = out.size();
    ContactExporter::appendCsvRow(out, record);
    // Only FirstName has a value, so a table of N fields gives the value, N-1 commas and CRLF;
    // FirstName must come first.
    QCOMPARE(QString::fromUtf8(out.mid(header)),
             written + QString(ContactFields::all().size() - 1, u',') + QStringLiteral("\r\n"));
    // And back as it was.
    CsvSource source(out);
    QVariantList row;
    int line = 0;
    // The first row this source returns is the contact, not the header, and its first field must
    // be the original value without the NUL.
    QVERIFY(source.next(row, line));
    QCOMPARE(row.first().toString(), QString(value).remove(QChar(0)));
}

void TestContactExport::roundTrip_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("vCard") << "all.vcf";
    QTest::newRow("CSV") << "all.csv";
}

void TestContactExport::roundTrip()
{
    QFETCH(QString, fileName);
    TempDatabase source;
    fillTestContacts(source);
    const QString path = source.folder() + u'/' + fileName;
    {
        ConnectionPtr connection = source.open();
        ContactExporter exporter(*connection);
        // The count is the number of contacts written: the five that `fillTestContacts` inserted.
        QCOMPARE(exporter.exportTo(path, ContactExporter::formatForPath(path)), std::optional<int>(5));
    }

    TempDatabase target;
    ConnectionPtr connection = target.open();
    ContactImporter importer(*connection);
    ImportSummary summary;
    // The format is chosen from the extension by the same function the export used.
    if (ContactExporter::formatForPath(path) == ContactExporter::Format::VCard) {
        summary = importer.importVCards(readFile(path));
    } else {
        CsvSource csv = CsvSource::fromFile(path);
        // The columns are mapped by guessing from the header names that the export wrote.
        summary = importer.importTable(csv, FieldMapping::guess(csv.columnNames()));
    }
    QCOMPARE(summary.imported, 5);
    QVERIFY(summary.warnings.isEmpty());
    const QList<QVariantList> expected = contents(source);
    const QList<QVariantList> actual = contents(target);
    QCOMPARE(actual.size(), expected.size());
    const QStringList names = ContactFields::columns() + QStringList{"ContactType"};
    // Compared cell by cell so that a failure names the contact and the field.
    for (int row = 0; row < expected.size(); ++row)
        for (int column = 0; column < names.size(); ++column)
            QVERIFY2(
                actual[row][column] == expected[row][column],
                qPrintable(QStringLiteral("contact %1, %2: %3 instead of %4")
                               .arg(row + 1)
                               .arg(names[column], actual[row][column].toString(), expected[row][column].toString())));
}

void TestContactExport::oneContact()
{
    TempDatabase db;
    fillTestContacts(db);
    ConnectionPtr connection = db.open();
    ContactExporter exporter(*connection);
    const QString path = db.folder() + QStringLiteral("/one.vcf");
    // Key 3 is the third contact inserted, the one with only the last name "Solo". Exactly one
    // card is written, with empty given and other name parts.
    QCOMPARE(exporter.exportTo(path, ContactExporter::Format::VCard, 3), std::optional<int>(1));
    const QByteArray written = readFile(path);
    QCOMPARE(written.count("BEGIN:VCARD"), 1);
    QVERIFY(written.contains("\r\nN:Solo;;;;\r\n"));
    // No contact has key 99, so the export throws and must leave no file behind.
    QVERIFY_THROWS_EXCEPTION(
        DataError, exporter.exportTo(db.folder() + QStringLiteral("/none.vcf"), ContactExporter::Format::VCard, 99));
    QVERIFY(!QFile::exists(db.folder() + QStringLiteral("/none.vcf")));
}

void TestContactExport::cancelAndFailureKeepTheOldFile()
{
    TempDatabase db;
    fillTestContacts(db);
    // Adds 600 contacts (i runs from 0 to 599), 605 in all, so that the progress callback is
    // called more than once.
    db.exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 599) "
                       "INSERT INTO Contacts (LastName) SELECT 'Extra' || i FROM n"));
    ConnectionPtr connection = db.open();
    ContactExporter exporter(*connection);
    const QString path = db.folder() + QStringLiteral("/old.csv");
    writeFile(path, "precious\r\n");
    // The listing taken here shows afterwards that no temporary file was left in the folder.
    const QStringList before = folderListing(db.folder());

    int calls = 0;
    // The callback returns true on its first call (1 < 2) and false on its second, which cancels
    // the export. The result is then empty, and the old file stays as it was.
    QCOMPARE(exporter.exportTo(path, ContactExporter::Format::Csv, std::nullopt,
                               [&](qint64, qint64) { return ++calls < 2; }),
             std::nullopt);
    QCOMPARE(readFile(path), QByteArray("precious\r\n"));
    QCOMPARE(folderListing(db.folder()), before);

    // A folder that does not exist raises a FormatError.
    QVERIFY_THROWS_EXCEPTION(FormatError, exporter.exportTo(db.folder() + QStringLiteral("/no/such/folder/x.csv"),
                                                            ContactExporter::Format::Csv));

    qint64 lastTotal = 0;
    QCOMPARE(exporter.exportTo(path, ContactExporter::Format::Csv, std::nullopt,
                               [&](qint64, qint64 total) {
                                   lastTotal = total;
                                   return true;
                               }),
             std::optional<int>(605));
    // The last report gives the full total of 605 contacts.
    QCOMPARE(lastTotal, 605);
    QCOMPARE(readFile(path).count("\r\n"), 606);  // the header and the rows; breaks inside quotes are bare LF
    // After a finished export the folder again holds only the old file name, now with the new
    // contents.
    QCOMPARE(folderListing(db.folder()), before);
}

// Every exported card has the contact's UID, the same on every export; importing keeps it; an
// export imported into an empty database gives back every contact as it was, a company's too.
void TestContactExport::uidsStayWithTheirContacts()
{
    TempDatabase source;
    // The trailing blank in the company name must survive the round trip.
    source.exec(QStringLiteral("INSERT INTO Contacts (CompanyName) VALUES ('Acme Ltd ')"));
    // Two identical contacts: their own UIDs keep them apart, so both must be imported and none
    // skipped as a duplicate.
    source.exec(
        QStringLiteral("INSERT INTO Contacts (FirstName, LastName, EmailName) VALUES ('Ann', 'Lee', "
                       "'ann@x.test'), ('Ann', 'Lee', 'ann@x.test')"));
    const QString first = source.folder() + QStringLiteral("/first.vcf");
    const QString second = source.folder() + QStringLiteral("/second.vcf");
    const QString one = source.folder() + QStringLiteral("/one.vcf");
    {
        ConnectionPtr connection = source.open();
        ContactExporter exporter(*connection);
        exporter.exportTo(first, ContactExporter::Format::VCard);
        exporter.exportTo(second, ContactExporter::Format::VCard);
        exporter.exportTo(one, ContactExporter::Format::VCard, 2);
    }
    // A UID line holds 36 characters of lower-case hex digits and hyphens, between CRLFs.
    static const QRegularExpression uidLine(QStringLiteral("\r\nUID:([0-9a-f-]{36})\r\n"));
    QStringList uids;
    for (auto it = uidLine.globalMatch(QString::fromUtf8(readFile(first))); it.hasNext();)
        uids.append(it.next().captured(1));
    QCOMPARE(uids.size(), 3);
    QCOMPARE(QSet<QString>(uids.cbegin(), uids.cend()).size(), 3);
    // A second export is byte for byte the same, so the UIDs do not change between exports.
    QCOMPARE(readFile(second), readFile(first));
    // Cards follow key order, so exporting key 2 alone must write the second card's UID.
    QVERIFY(readFile(one).contains(("\r\nUID:" + uids[1] + "\r\n").toUtf8()));

    TempDatabase target;
    {
        ConnectionPtr connection = target.open();
        ContactImporter importer(*connection);
        const ImportSummary summary = importer.importVCards(readFile(first));
        QCOMPARE(summary.imported, 3);
        QCOMPARE(summary.skippedDuplicates, 0);
        QVERIFY(summary.warnings.isEmpty());
    }
    // `coalesce` turns NULL names into "-" so the rows compare as plain strings; the join shows
    // each imported contact kept its UID.
    QCOMPARE(target.rows(QStringLiteral("SELECT coalesce(c.FirstName, '-'), coalesce(c.LastName, '-'), "
                                        "coalesce(c.CompanyName, '-'), u.UID FROM Contacts c JOIN ContactUIDs u ON "
                                        "u.ContactID = c.ContactID ORDER BY c.ContactID")),
             (QList<QVariantList>{
                 {"-", "-", "Acme Ltd ", uids[0]}, {"Ann", "Lee", "-", uids[1]}, {"Ann", "Lee", "-", uids[2]}}));

    // A contact deleted takes its UID along; a database that never had the table gets it when opened.
    source.exec(QStringLiteral("DELETE FROM Contacts WHERE ContactID = 1"));
    // Deleting contact 1 removes its UID row, leaving 2 of 3.
    QCOMPARE(source.scalar(QStringLiteral("SELECT count(*) FROM ContactUIDs")).toInt(), 2);
    target.exec(QStringLiteral("DROP TABLE ContactUIDs"));
    PostgresBackend::closeIdle();  // a session kept from before would not open the database anew
    ConnectionPtr reopened = target.open();
    // Opening the database again creates the UID table, empty.
    QCOMPARE(target.scalar(QStringLiteral("SELECT count(*) FROM ContactUIDs")).toInt(), 0);
    ContactExporter exporter(*reopened);
    exporter.exportTo(second, ContactExporter::Format::VCard);
    // The export gives each of the 3 contacts a UID and stores it.
    QCOMPARE(target.scalar(QStringLiteral("SELECT count(*) FROM ContactUIDs")).toInt(), 3);
}

QTEST_GUILESS_MAIN(TestContactExport)
#include "tst_contact_export.moc"
