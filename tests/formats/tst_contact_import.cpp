// Storing imported contacts: one transaction, duplicates, types by name, cancel and broken files
// storing nothing. Outcomes are read back with plain SQL.

#include "data/DataTestSupport.h"
#include "formats/ContactImporter.h"
#include "formats/FieldMapping.h"
#include "formats/FormatError.h"
#include "formats/csv/CsvSource.h"
#include "formats/vcard/VCardReader.h"

#include <QDate>
#include <QTest>

namespace {

// Builds a record whose values start as a copy of more, with FirstName and LastName then written
// over it, so a FirstName or LastName key in more is replaced; an empty type leaves the contact
// without a type.
ContactRecord contact(const QString& first, const QString& last, const QHash<QString, QVariant>& more = {},
                      const QString& type = QString())
{
    ContactRecord record;
    record.values = more;
    record.values.insert(QStringLiteral("FirstName"), first);
    record.values.insert(QStringLiteral("LastName"), last);
    record.contactType = type;
    return record;
}

QByteArray card(const QString& last, const QString& extra = QString())
{
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%1;A\r\n%2END:VCARD\r\n").arg(last, extra).toUtf8();
}

// The table name is put inside double quotes, so a name with a space such as Contact Types works.
int count(const TempDatabase& db, const QString& table = QStringLiteral("Contacts"))
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt();
}

}  // namespace

// Each private slot is one Qt Test function, and each _data slot gives the rows for the slot of
// the same name. Each test builds its own TempDatabase and gives the importer a connection from
// db.open(). Results are read back through db, so rows the importer has not committed stay out of
// sight.
class TestContactImport : public QObject {
    Q_OBJECT

private slots:
    void duplicates_data();
    void duplicates();
    void typesByName();
    void valuesAsStored();
    void cancelStoresNothing_data();
    void cancelStoresNothing();
    void brokenFileStoresNothing_data();
    void brokenFileStoresNothing();
    void goodCardsOnly();
    void warningsAndNotes();
    void stepByStep();
    void wholeContactDuplicates_data();
    void wholeContactDuplicates();
    void exportedFileBackWhole();
    void vCardSummary();
    void cancelInsideALongCard();
};

void TestContactImport::duplicates_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("importDuplicates");
    QTest::addColumn<bool>("stored");

    QTest::newRow("same e-mail, other letter case") << "ANN"
                                                    << " lee "
                                                    << "EmailName"
                                                    << "Ann@X.test" << false << false;
    // 555-010-0200 differs from the stored work phone only in punctuation. The mobile number of
    // the import is expected to match it, so phones are compared across phone columns.
    QTest::newRow("same phone written otherwise") << "Ann"
                                                  << "Lee"
                                                  << "MobilePhone"
                                                  << "555-010-0200" << false << false;
    QTest::newRow("same fax as the work phone") << "Ann"
                                                << "Lee"
                                                << "FaxNumber"
                                                << "(555) 010-0200" << false << false;
    // The stored names are lower case with é and ç, and these are upper case, so case folding must
    // reach past ASCII.
    QTest::newRow("non-Latin names, case ignored")
        << QStringLiteral("\u00c9LODIE") << QStringLiteral("\u00c7ELIK") << "EmailName"
        << "e@x.test" << false << false;
    QTest::newRow("same names, nothing else equal") << "Ann"
                                                    << "Lee"
                                                    << "EmailName"
                                                    << "other@x.test" << false << true;
    // Only the names are equal here: the stored Ann Lee has no City and the import has no e-mail
    // or phone, so a new row is expected.
    QTest::newRow("same names, nothing to compare") << "Ann"
                                                    << "Lee"
                                                    << "City"
                                                    << "Leeds" << false << true;
    // Anne is not Ann: an equal e-mail without equal names does not make a duplicate.
    QTest::newRow("other name, same e-mail") << "Anne"
                                             << "Lee"
                                             << "EmailName"
                                             << "ann@x.test" << false << true;
    // With importDuplicates set, even a match is stored and counted as imported, not skipped.
    QTest::newRow("duplicate imported when asked") << "Ann"
                                                   << "Lee"
                                                   << "EmailName"
                                                   << "ann@x.test" << true << true;
}

void TestContactImport::duplicates()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(bool, importDuplicates);
    QFETCH(bool, stored);

    TempDatabase db;
    // The accented names are bound as parameters rather than written into the SQL text.
    db.exec(QStringLiteral("INSERT INTO Contacts (FirstName, LastName, EmailName, WorkPhone) VALUES "
                           "('Ann', 'Lee', 'ann@x.test', '(555) 010-0200'), (?, ?, 'e@x.test', NULL)"),
            {QStringLiteral("\u00e9lodie"), QStringLiteral("\u00e7elik")});
    ConnectionPtr connection = db.open();
    ContactImporter importer(*connection);
    importer.setImportDuplicates(importDuplicates);
    const ImportSummary summary = importer.importRecords({contact(first, last, {{column, value}})});
    QCOMPARE(summary.imported, stored ? 1 : 0);
    QCOMPARE(summary.skippedDuplicates, stored ? 0 : 1);
    // Two rows were there before; a third only if the contact was stored.
    QCOMPARE(count(db), stored ? 3 : 2);
    // The two seeded rows take ContactIDs 1 and 2, so ContactID > 2 selects only the imported row,
    // and the list stays empty when it was skipped. Reading the given column also checks that the
    // value was stored as given.
    QCOMPARE(db.rows(QStringLiteral("SELECT %1 FROM Contacts WHERE ContactID > 2").arg(column)),
             stored ? QList<QVariantList>{{value}} : QList<QVariantList>{});
}

// Types are matched by name, ignoring case and trailing blanks, also for Ä against ä. An unknown
// name is created once, with the spelling it first has, and its later spellings reuse it. A
// contact with no type gets no ContactTypeID, which coalesce shows as "-".
void TestContactImport::typesByName()
{
    TempDatabase db;
    db.exec(QStringLiteral("INSERT INTO \"Contact Types\" (ContactType) VALUES ('Customers'), (?)"),
            {QStringLiteral("\u00c4rzte")});
    ConnectionPtr connection = db.open();
    ContactImporter importer(*connection);
    const ImportSummary summary = importer.importRecords({
        contact("a", "1", {}, "customers"),
        contact("b", "2", {}, "CUSTOMERS "),
        contact("c", "3", {}, QStringLiteral("\u00e4RZTE")),
        contact("d", "4", {}, "Suppliers"),
        contact("e", "5", {}, "suppliers"),
        contact("f", "6"),
    });
    QCOMPARE(summary.imported, 6);
    // Only Suppliers is added, after the two seeded types in ID order; customers, CUSTOMERS and
    // äRZTE create no row.
    QCOMPARE(db.rows(QStringLiteral("SELECT ContactType FROM \"Contact Types\" ORDER BY ContactTypeID")),
             (QList<QVariantList>{{"Customers"}, {QStringLiteral("\u00c4rzte")}, {"Suppliers"}}));
    QCOMPARE(db.rows(QStringLiteral(
                 "SELECT c.FirstName, coalesce(t.ContactType, '-') FROM Contacts c LEFT JOIN \"Contact Types\" t "
                 "ON t.ContactTypeID = c.ContactTypeID ORDER BY c.FirstName")),
             (QList<QVariantList>{{"a", "Customers"},
                                  {"b", "Customers"},
                                  {"c", QStringLiteral("\u00c4rzte")},
                                  {"d", "Suppliers"},
                                  {"e", "Suppliers"},
                                  {"f", "-"}}));
    // A note is given only for the type that was created, not for the types that were matched.
    QCOMPARE(summary.notes, QStringList{"The contact type \"Suppliers\" was created."});
}

// typeof() gives each stored value's storage class, so the test can tell a null from empty text
// and text from a number. The empty LastName and City must be null, the QDate must be ISO text,
// and the line break in Notes and the ë in Zoë must be kept.
void TestContactImport::valuesAsStored()
{
    FILE_BACKEND_ONLY();  // the file's own storage classes
    TempDatabase db;
    ConnectionPtr connection = db.open();
    ContactImporter importer(*connection);
    importer.importRecords({contact("Zoë", "", {{"Birthdate", QDate(1970, 1, 2)}, {"Notes", "a\nb"}, {"City", ""}})});
    // Empty texts are stored as nulls, dates as ISO text.
    QCOMPARE(db.rows(QStringLiteral("SELECT FirstName, typeof(LastName), Birthdate, typeof(Birthdate), Notes, "
                                    "typeof(City) FROM Contacts")),
             (QList<QVariantList>{{QStringLiteral("Zoë"), "null", "1970-01-02", "text", "a\nb", "null"}}));
}

void TestContactImport::cancelStoresNothing_data()
{
    // With 1, the first call already returns false, because 1 < 1 is false.
    QTest::addColumn<int>("answerFalseAt");  // the n-th call of the progress callback says stop
    QTest::newRow("at once") << 1;
    QTest::newRow("half-way") << 3;
    QTest::newRow("at the very end") << -1;
}

// 1000 cards, each naming the new type "New type", are imported over one row already stored.
// Cancelling at any point must roll back both the contacts and the type created for them, so
// 'kept' stays alone and Contact Types stays empty.
void TestContactImport::cancelStoresNothing()
{
    QFETCH(int, answerFalseAt);
    TempDatabase db;
    db.exec(QStringLiteral("INSERT INTO Contacts (FirstName) VALUES ('kept')"));
    QByteArray file;
    for (int i = 0; i < 1000; ++i)
        file += card(QStringLiteral("Card%1").arg(i), QStringLiteral("CATEGORIES:New type\r\n"));
    ConnectionPtr connection = db.open();
    ContactImporter importer(*connection);
    int calls = 0;
    qint64 lastDone = -1;
    // The false argument keeps bad cards from being passed over. The callback gets bytes done and
    // the total, and returning false cancels.
    const ImportSummary summary = importer.importVCards(file, false, [&](qint64 done, qint64 total) {
        ++calls;
        lastDone = done;
        // With -1 the callback returns false only once done equals total, which is the last report
        // after every card has been read. Even that late a cancel must store nothing.
        if (answerFalseAt < 0)
            return done < total;
        return calls < answerFalseAt;
    });
    QVERIFY(summary.cancelled);
    QCOMPARE(summary.imported, 0);
    QCOMPARE(count(db), 1);
    QCOMPARE(count(db, "Contact Types"), 0);
    // After a cancel the importer has no open import, so the connection is free for the next call.
    QVERIFY(!importer.active());
    if (answerFalseAt < 0)
        QCOMPARE(lastDone, qint64(file.size()));
    // The connection is usable afterwards: the next import commits.
    QCOMPARE(importer.importVCards(card("After")).imported, 1);
    QCOMPARE(count(db), 2);
}

void TestContactImport::brokenFileStoresNothing_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("csv");
    QTest::addColumn<int>("line");

    QTest::newRow("vCard cut short") << card("One") + card("Two") + QByteArray("BEGIN:VCARD\r\nN:Three;A\r\n") << false
                                     << 9;
    // The length is given because the bytes hold a NUL, which would end a C string early.
    QTest::newRow("picture named .vcf") << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10) << false << 1;
    QTest::newRow("CSV row too long") << QByteArray("FirstName,LastName\nA,B\nC,D\nE,F,G\n") << true << 4;
    QTest::newRow("CSV quote never closed") << QByteArray("FirstName,LastName\nA,B\n\"C,D\n") << true << 3;
    QTest::newRow("CSV with no column to take") << QByteArray("Colour,Size\nred,1\n") << true << 0;
}

// Either path must throw FormatError, and QFAIL runs only if nothing was thrown. Cards read before
// the fault, such as One and Two, must be rolled back too, leaving Contacts empty.
void TestContactImport::brokenFileStoresNothing()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, csv);
    QFETCH(int, line);
    TempDatabase db;
    ConnectionPtr connection = db.open();
    ContactImporter importer(*connection);
    try {
        if (csv) {
            CsvSource source(data);
            importer.importTable(source, FieldMapping::guess(source.columnNames()));
        } else {
            importer.importVCards(data);
        }
        QFAIL("a broken file was imported");
    } catch (const FormatError& error) {
        QCOMPARE(error.line(), line);
    }
    QCOMPARE(count(db), 0);
    QVERIFY(!importer.active());
}

void TestContactImport::goodCardsOnly()
{
    TempDatabase db;
    ConnectionPtr connection = db.open();
    ContactImporter importer(*connection);
    const QByteArray file = card("One") + QByteArray("BEGIN:VCARD\r\nN:Two;A\r\nno colon here\r\nEND:VCARD\r\n") +
                            card("Three") + QByteArray("BEGIN:VCARD\r\nN:Four;A\r\n");
    // true asks to keep the good cards and warn about the others.
    const ImportSummary summary = importer.importVCards(file, true);
    QCOMPARE(summary.imported, 2);
    QCOMPARE(db.rows(QStringLiteral("SELECT LastName FROM Contacts ORDER BY ContactID")),
             (QList<QVariantList>{{"One"}, {"Three"}}));
    QCOMPARE(summary.warnings.size(), 2);
    QCOMPARE(summary.warnings[0].line, 7);
    QCOMPARE(summary.warnings[1].line, 13);
    QCOMPARE(summary.notes, QStringList{"2 cards could not be read and were left out."});

    // A file with no card at all has no good cards either: its fault is told, not passed over.
    try {
        importer.importVCards("\r\n\r\n", true);
        QFAIL("an empty file was imported");
    } catch (const FormatError& error) {
        QCOMPARE(error.line(), 0);
    }
    // The two cards of the first call were committed and are not touched by the failed call.
    QCOMPARE(count(db), 2);
}

void TestContactImport::warningsAndNotes()
{
    TempDatabase db;
    ConnectionPtr connection = db.open();
    ContactImporter importer(*connection);
    CsvSource source(
        QByteArray("First Name;Last Name;Birthday;Other\nA;B;n/a;x\nC;D;\xE9t\xE9;\n ; ;;not kept\nE;F;1980-02-03\n"));
    const ImportSummary summary = importer.importTable(source, FieldMapping::guess(source.columnNames()));
    QCOMPARE(summary.imported, 3);
    QCOMPARE(summary.warnings.size(), 3);
    QCOMPARE(summary.warnings[0].line, 2);
    QCOMPARE(summary.warnings[1].line, 3);
    QCOMPARE(summary.warnings[2].line, 4);  // nothing of that row has a place: not stored
    QVERIFY(summary.warnings[2].text.contains(QLatin1String("left out")));
    // describe() puts "Line N: " before the warning text.
    QVERIFY(summary.warnings[1].describe().startsWith(QLatin1String("Line 3: ")));
    QVERIFY(summary.notes.join(u' ').contains(QLatin1String("Windows-1252")));
    // The CAST makes a stored date compare as text whatever its class, and coalesce shows a
    // missing date as "-".
    QCOMPARE(db.rows(QStringLiteral(
                 "SELECT FirstName, coalesce(CAST(Birthdate AS TEXT), '-') FROM Contacts ORDER BY ContactID")),
             (QList<QVariantList>{{"A", "-"}, {"C", "-"}, {"E", "1980-02-03"}}));
}

// Walks begin, add and finish by hand; add returns false when it skips a duplicate. Only rows
// there before begin are compared, so the second add, with the same person in other case, is
// stored too. count(db) reads through another connection and sees nothing until finish commits.
void TestContactImport::stepByStep()
{
    TempDatabase db;
    ConnectionPtr connection = db.open();
    {
        ContactImporter importer(*connection);
        importer.begin();
        QVERIFY(importer.add(contact("A", "B", {{"EmailName", "a@b.test"}})));
        // Only what was there before the import is compared: a second of the file is stored too.
        QVERIFY(importer.add(contact("a", "b", {{"EmailName", "A@B.TEST"}})));
        // Not yet visible to another connection: it is one transaction.
        QCOMPARE(count(db), 0);
        // finish commits the transaction and returns the summary of the adds.
        const ImportSummary summary = importer.finish();
        QCOMPARE(summary.imported, 2);
        QCOMPARE(summary.skippedDuplicates, 0);
    }
    QCOMPARE(count(db), 2);
    {
        ContactImporter importer(*connection);
        importer.begin();
        // Now A B is stored, so the same contact is reported as a duplicate and not added.
        QVERIFY(!importer.add(contact("a", "b", {{"EmailName", "A@B.TEST"}})));
        QCOMPARE(importer.finish().skippedDuplicates, 1);
    }
    {
        ContactImporter importer(*connection);
        importer.begin();
        // The result is not checked: only the rollback on destruction matters here.
        importer.add(contact("C", "D"));
        // Going out of scope unfinished rolls back.
    }
    QCOMPARE(count(db), 2);
}

// A contact whose every compared field equals one there before is a duplicate, whatever it holds;
// a table compares the fields its mapping fills.
void TestContactImport::wholeContactDuplicates_data()
{
    QTest::addColumn<QByteArray>("file");  // a vCard, or a CSV when it begins with "First"
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("skipped");

    const QByteArray annInLeeds =
        "BEGIN:VCARD\r\nN:Lee;Ann\r\nADR:;;;Leeds;;;\r\nCATEGORIES:customers\r\n"
        "BDAY:1970-01-02\r\nEND:VCARD\r\n";
    QTest::newRow("same card again, no e-mail or phone") << annInLeeds << 0 << 1;
    QTest::newRow("other city") << QByteArray(annInLeeds).replace("Leeds", "York") << 1 << 0;
    QTest::newRow("other type") << QByteArray(annInLeeds).replace("customers", "Suppliers") << 1 << 0;
    QTest::newRow("other birthday") << QByteArray(annInLeeds).replace("1970", "1971") << 1 << 0;
    // Two equal cards in one file are both stored: the first is not there before the import, so
    // the second has nothing to match.
    QTest::newRow("twice in one file, both new")
        << QByteArray(annInLeeds).replace("Leeds", "York").repeated(2) << 2 << 0;
    // A table that maps only names compares only names, so ann and "LEE " with its blank match the
    // stored Ann Lee.
    QTest::newRow("table of names, city not imported") << QByteArray("First Name,Last Name\nann,LEE \n") << 0 << 1;
    QTest::newRow("table of names and cities") << QByteArray("First Name,Last Name,City\nAnn,Lee,York\n") << 1 << 0;
}

// The seeded type is the first row of Contact Types, which is why the contact row can give it as
// ContactTypeID 1.
void TestContactImport::wholeContactDuplicates()
{
    QFETCH(QByteArray, file);
    QFETCH(int, stored);
    QFETCH(int, skipped);
    TempDatabase db;
    db.exec(QStringLiteral("INSERT INTO \"Contact Types\" (ContactType) VALUES ('Customers')"));
    db.exec(
        QStringLiteral("INSERT INTO Contacts (FirstName, LastName, City, ContactTypeID, Birthdate) VALUES "
                       "('Ann', 'Lee', 'Leeds', 1, '1970-01-02')"));
    ConnectionPtr connection = db.open();
    ContactImporter importer(*connection);
    ImportSummary summary;
    // Data beginning with "First" is read as a CSV table, anything else as vCards.
    if (file.startsWith("First")) {
        CsvSource source(file);
        summary = importer.importTable(source, FieldMapping::guess(source.columnNames()));
    } else {
        summary = importer.importVCards(file);
    }
    QCOMPARE(summary.imported, stored);
    QCOMPARE(summary.skippedDuplicates, skipped);
    QCOMPARE(count(db), 1 + stored);
}

// Two people of the same name and e-mail, exported and imported into an empty database: both come back.
void TestContactImport::exportedFileBackWhole()
{
    // Three equal cards, written as two plus one.
    const QByteArray twins = card("Lee", "EMAIL:ann@x.test\r\n").repeated(2) + card("Lee", "EMAIL:ann@x.test\r\n");
    TempDatabase db;
    ConnectionPtr connection = db.open();
    ContactImporter importer(*connection);
    const ImportSummary summary = importer.importVCards(twins);
    QCOMPARE(summary.imported, 3);
    QCOMPARE(summary.skippedDuplicates, 0);
    // And the same file again finds all three there.
    QCOMPARE(importer.importVCards(twins).skippedDuplicates, 3);
    QCOMPARE(count(db), 3);
}

// Values without a field of their own and values left out are counted, listed and never silent.
void TestContactImport::vCardSummary()
{
    TempDatabase db;
    ConnectionPtr connection = db.open();
    ContactImporter importer(*connection);
    const ImportSummary summary = importer.importVCards(
        card("Lee", "TEL;TYPE=CELL:1\r\nTEL;TYPE=CELL:2\r\nPHOTO;ENCODING=b:AAAA\r\nX-SPOUSE:Sam\r\n") +
        card("Kim", "EMAIL:a@x.test\r\nEMAIL:b@x.test\r\n"));
    QCOMPARE(summary.imported, 2);
    QCOMPARE(summary.warnings.size(), 3);
    QCOMPARE(summary.warnings[0].line, 5);  // the line of the value itself
    QVERIFY(summary.warnings[1].text.contains(QLatin1String("PHOTO")));
    QCOMPARE(summary.warnings[2].line, 13);
    QVERIFY(
        summary.notes.join(u' ').contains(QLatin1String("2 value(s) without a field of their own were put in Notes")));
    QVERIFY(summary.notes.join(u' ').contains(QLatin1String("1 value(s) Telvarin has no place for")));
    // Ordered by LastName, Kim comes before Lee.
    QCOMPARE(db.rows(QStringLiteral("SELECT coalesce(MobilePhone, '-'), coalesce(SpouseName, '-'), coalesce(EmailName, "
                                    "'-'), Notes FROM Contacts ORDER BY LastName")),
             (QList<QVariantList>{{"-", "-", "a@x.test", "Also in the imported card:\nE-mail: b@x.test"},
                                  {"1", "Sam", "-", "Also in the imported card:\nMobile: 2"}}));
}

// One short card is followed by a card with 200000 NOTE lines, which hold nearly all of the file's
// bytes. Half the file is therefore reached inside the long card, where the callback starts to
// return false. Nothing may be stored, not even Before.
void TestContactImport::cancelInsideALongCard()
{
    TempDatabase db;
    QByteArray file = card("Before");
    file += "BEGIN:VCARD\r\nN:Long;A\r\n";
    for (int i = 0; i < 200000; ++i)
        file += "NOTE:line\r\n";
    file += "END:VCARD\r\n";
    ConnectionPtr connection = db.open();
    ContactImporter importer(*connection);
    int calls = 0;
    const ImportSummary summary = importer.importVCards(file, false, [&](qint64 done, qint64) {
        ++calls;
        return done < file.size() / 2;
    });
    QVERIFY(summary.cancelled);
    QVERIFY(calls >= 3);  // asked inside the long card, not only between cards
    QCOMPARE(count(db), 0);
    QVERIFY(!importer.active());
}

// Gives a main without a GUI application. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestContactImport)
#include "tst_contact_import.moc"
