// Converting the earlier version's database, through a fake source serving its three tables.
#include "FakeTableDatabase.h"
#include "data/DataError.h"
#include "formats/LegacyConversion.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/file.h>

namespace {

// Every value of the query's rows, columns joined by '|', rows by ';' (null as "NULL").
QString select(const QString& path, const QString& sql)
{
    // The inner block makes sure the connection object and the query are destroyed before
    // removeDatabase runs, since Qt warns if a connection is removed while still in use; result is
    // declared outside the block so it survives it.
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(path);
        if (!db.open())
            return QStringLiteral("cannot open");
        QSqlQuery query(db);
        if (!query.exec(sql))
            return QStringLiteral("failed: ") + sql;
        QStringList rows;
        while (query.next()) {
            QStringList fields;
            // Each value of the current row becomes text, and a null is spelled out so it is not
            // confused with an empty string; for example a row holding 9 and a null becomes
            // "9|NULL".
            for (int i = 0; i < query.record().count(); ++i)
                fields.append(query.value(i).isNull() ? QStringLiteral("NULL") : query.value(i).toString());
            rows.append(fields.join(u'|'));
        }
        // No rows give an empty string, which is how the foreign key check in converts() shows
        // that no violations were found.
        result = rows.join(u';');
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return result;
}

// Each value names one change that source() makes to the fake earlier-version database, and each
// data row of converts and summary picks one of them.
enum class Variant { AsIs, OtherCase, ExtraAndMissingColumns, ValueThatDoesNotFit, MidnightCall, UnreadableColumn };

// Starts from the unchanged fake database and alters just the one aspect the variant names,
// returning the altered copy.
FakeTableDatabase source(Variant variant)
{
    FakeTableDatabase database = EarlierVersionDatabase();
    switch (variant) {
        case Variant::AsIs:
            break;
        case Variant::OtherCase:
            database.table(QStringLiteral("Contacts")).name = QStringLiteral("CONTACTS");
            database.table(QStringLiteral("Contact Types")).name = QStringLiteral("contact types");
            // The first two tables are reached by position: the first gets type-table column names
            // and the second has contacts' name columns renamed, so the fake must list those
            // tables in that order.
            database.tables[0].columns = {QStringLiteral("contacttypeid"), QStringLiteral("CONTACTTYPE")};
            database.tables[1].columns[1] = QStringLiteral("firstname");
            database.tables[1].columns[2] = QStringLiteral("LASTNAME");
            break;
        case Variant::ExtraAndMissingColumns: {
            FakeTableDatabase::Table& calls = database.table(QStringLiteral("Calls"));
            // A value is appended to every row as well, so each row stays as wide as the column
            // list.
            calls.columns.append(QStringLiteral("Duration"));
            for (QVariantList& row : calls.rows)
                row.append(12.5);
            break;
        }
        case Variant::ValueThatDoesNotFit:
            // The second contacts row is contact 2, and index 4 is its Birthdate, as the expected
            // summary line "Contacts 2, Birthdate" shows.
            database.table(QStringLiteral("Contacts")).rows[1][4] = QStringLiteral("some day");
            break;
        case Variant::UnreadableColumn:
            // The warning text is expected back word for word among the summary's lines.
            database.table(QStringLiteral("Contacts")).warnings = {QStringLiteral("The column 'Photo' was left out.")};
            break;
        case Variant::MidnightCall:
            // A call time of midnight in a column of no time format: the reader gives the bare day nought.
            database.table(QStringLiteral("Calls")).rows[0][3] = QDate(1899, 12, 30);
            break;
    }
    return database;
}

}  // namespace

// Registering Variant lets it serve as a QTest column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(Variant)

class TestLegacyConversion : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and data row, so each conversion writes to the same
    // Contacts.mdb path inside the one temporary folder.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("Contacts.mdb"));
    }

    // Removes the folder with everything in it and recreates it at the same path, so the next test
    // starts from an empty folder that m_dir still owns.
    void cleanup()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void converts_data()
    {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");

        // The source has types 1 and 3 only, so key 2 stays unused rather than being renumbered.
        QTest::newRow("types keep their keys")
            << Variant::AsIs << "SELECT ContactTypeID, ContactType FROM [Contact Types] ORDER BY 1"
            << "1|Business;3|Fête";
        QTest::newRow("contacts keep their keys, gap included")
            << Variant::AsIs << "SELECT ContactID, FirstName, LastName FROM Contacts ORDER BY 1"
            << "1|Ann|Lee;2|Zoë|Ødegård;5|张|三;9|NULL|Nobody";
        // Contact 5 points at type 8, which is neither 1 nor 3, so its type becomes null instead
        // of breaking the foreign key.
        QTest::newRow("a contact whose type is gone keeps no type")
            << Variant::AsIs << "SELECT ContactID, ContactTypeID FROM Contacts ORDER BY 1"
            << "1|1;2|3;5|NULL;9|NULL";
        QTest::newRow("dates exact, the earliest one included")
            << Variant::AsIs << "SELECT ContactID, Birthdate FROM Contacts WHERE Birthdate IS NOT NULL ORDER BY 1"
            << "1|1970-01-31;5|1899-12-30";
        QTest::newRow("long texts keep their line breaks")
            << Variant::AsIs << "SELECT Notes FROM Contacts WHERE ContactID = 1"
            << "first\r\nsecond";
        // Calls 12 and 41 are dropped, call 12 because its contact 77 is missing and call 41
        // because it has no contact, leaving three of the five calls.
        QTest::newRow("calls of no contact are not converted")
            << Variant::AsIs << "SELECT CallID, ContactID FROM Calls ORDER BY 1"
            << "10|1;11|5;40|9";
        QTest::newRow("call dates and times exact")
            << Variant::AsIs << "SELECT CallDate, CallTime, Subject, Notes FROM Calls ORDER BY CallID"
            << "2001-02-03|13:45:10|Order|a\r\nb\r\n;2024-02-29|00:00:00|日本|NULL;2003-03-03|NULL|NULL|NULL";
        // The highest contact key is 9, so the next insert gets 10; likewise types go from 3 to 4,
        // and calls from 40 to 41, with 41 free because that call was not converted.
        QTest::newRow("next contact key after the highest")
            << Variant::AsIs << "INSERT INTO Contacts (LastName) VALUES ('New') RETURNING ContactID"
            << "10";
        QTest::newRow("next type key after the highest")
            << Variant::AsIs << "INSERT INTO [Contact Types] (ContactType) VALUES ('New') RETURNING ContactTypeID"
            << "4";
        QTest::newRow("next call key after the highest")
            << Variant::AsIs << "INSERT INTO Calls (ContactID) VALUES (1) RETURNING CallID"
            << "41";
        QTest::newRow("names in any letter case")
            << Variant::OtherCase
            << "SELECT ContactID, FirstName, LastName, ContactTypeID FROM Contacts WHERE "
               "ContactID IN (1, 2) ORDER BY 1"
            << "1|Ann|Lee|1;2|Zoë|Ødegård|3";
        // The extra Duration column changes nothing in the rows: all three convertible calls are
        // still there.
        QTest::newRow("an unknown column is skipped") << Variant::ExtraAndMissingColumns << "SELECT count(*) FROM Calls"
                                                      << "3";
        QTest::newRow("a call at midnight stored as day nought")
            << Variant::MidnightCall << "SELECT CallID, CallTime FROM Calls WHERE CallID = 10"
            << "10|00:00:00";
        QTest::newRow("a value that does not fit is left empty, the row kept")
            << Variant::ValueThatDoesNotFit
            << "SELECT ContactID, Birthdate, FirstName FROM Contacts WHERE ContactID = 2"
            << "2|NULL|Zoë";
    }

    // Every row converts afresh into an empty folder, checks the row's query, then checks the
    // finished state: journal_mode must report "wal", and foreign_key_check must return no rows,
    // which select() turns into an empty string.
    void converts()
    {
        QFETCH(Variant, variant);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        const FakeTableDatabase database = source(variant);
        LegacyConversion::Convert(database, m_path);
        QCOMPARE(select(m_path, sql), expected);
        // The new database is a finished one: WAL mode, foreign keys whole.
        QCOMPARE(select(m_path, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
        QCOMPARE(select(m_path, QStringLiteral("PRAGMA foreign_key_check")), QString());
    }

    // Each row names one exact line that must appear somewhere among the summary's lines, not a
    // line at a given position.
    void summary_data()
    {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<QString>("expectedLine");

        // Two types, four contacts and three calls, the last being five source calls minus the two
        // whose contacts are missing.
        QTest::newRow("counts") << Variant::AsIs << "Converted 2 contact types, 4 contacts and 3 calls.";
        QTest::newRow("orphan call listed with its contact")
            << Variant::AsIs << "  Call 12 of 2002-01-01 (\"Lost\"): its contact 77 no longer exists; not converted.";
        // A call with a null contact shows "(none)" where the contact's key would be.
        QTest::newRow("call with no contact at all listed")
            << Variant::AsIs
            << "  Call 41 of 2003-03-04 (\"Nobody's\"): its contact (none) no longer exists; not "
               "converted.";
        QTest::newRow("contact without its type listed")
            << Variant::AsIs << "  Contact 5 (张 三): its type 8 no longer exists; kept with no type.";
        QTest::newRow("missing columns named")
            << Variant::AsIs
            << "Columns the old database did not have, left empty: Contacts.Title, Contacts.Address, "
               "Contacts.City, Contacts.StateOrProvince, Contacts.PostalCode, Contacts.Region, "
               "Contacts.Country, Contacts.CompanyName, Contacts.Dear, Contacts.EmailName, "
               "Contacts.WorkPhone, Contacts.WorkExtension, Contacts.MobilePhone, "
               "Contacts.FaxNumber, Contacts.ReferredBy, Contacts.MaritalStatus, Contacts.Hometown, "
               "Contacts.SpouseName, Contacts.ContactsInterests, Contacts.SpousesInterests, "
               "Contacts.ChildrenNames.";
        QTest::newRow("unknown column named")
            << Variant::ExtraAndMissingColumns << "Columns Telvarin has no place for, not converted: Calls.Duration.";
        QTest::newRow("column the reader left out named")
            << Variant::UnreadableColumn << "The column 'Photo' was left out.";
        QTest::newRow("value left empty named")
            << Variant::ValueThatDoesNotFit << "  Contacts 2, Birthdate: 'some day' is not a date. Left empty.";
    }

    // If the line is missing, the whole summary is printed so the difference can be seen.
    void summary()
    {
        QFETCH(Variant, variant);
        QFETCH(QString, expectedLine);
        const FakeTableDatabase database = source(variant);
        const QStringList lines = LegacyConversion::Convert(database, m_path).text();
        QVERIFY2(lines.contains(expectedLine), qPrintable(lines.join(u'\n')));
    }

    // Numbers an old file keeps in a text column's place (postal codes, phone numbers) come in as a
    // person writes them, every digit kept.
    void numbersIntoText_data()
    {
        // Each value is placed in contact 1's HomePhone slot, and the expected text is what the
        // converted column must hold.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");
        // A double such as 1e6 must come out as plain digits, never in exponent form.
        QTest::newRow("a million") << QVariant(1e6) << "1000000";
        QTest::newRow("a phone number") << QVariant(5551234567.0) << "5551234567";
        QTest::newRow("a postal code") << QVariant(2134.0) << "2134";
        QTest::newRow("a fraction") << QVariant(1234.5) << "1234.5";
        QTest::newRow("a small fraction") << QVariant(0.0000001) << "0.0000001";
        QTest::newRow("negative") << QVariant(-42.25) << "-42.25";
        // The double nearest this number cannot hold all its digits, so the text has the shortest
        // digits that read back to the same double, padded with zeros instead of an exponent.
        QTest::newRow("beyond 2^53") << QVariant(123456789012345678901.0) << "123456789012345680000";
        QTest::newRow("a whole number") << QVariant(qlonglong(90210)) << "90210";
    }

    void numbersIntoText()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        FakeTableDatabase database = EarlierVersionDatabase();
        // Row 0 is contact 1 and index 6 is its HomePhone, the column the query below reads.
        database.table(QStringLiteral("Contacts")).rows[0][6] = stored;
        const LegacyConversionSummary summary = LegacyConversion::Convert(database, m_path);
        QCOMPARE(select(m_path, QStringLiteral("SELECT HomePhone FROM Contacts WHERE ContactID = 1")), expected);
        // Turning the number into text must not be counted as a value left empty.
        QCOMPARE(summary.emptiedValues, 0);
    }

    // Each kind of detail is listed, however many of another kind come before it.
    void detailsOfEveryKind()
    {
        FakeTableDatabase database = EarlierVersionDatabase();
        FakeTableDatabase::Table& contacts = database.table(QStringLiteral("Contacts"));
        // Adds 300 contacts, keys 100 to 399, each pointing at type 99, which does not exist; that
        // gives 300 more details of the contact kind, all listed after contact 5.
        for (qlonglong key = 100; key < 400; ++key)
            contacts.rows.append({key, QStringLiteral("No"), QStringLiteral("Type"), 99LL, QVariant(), QVariant(),
                                  QVariant()});
        const QStringList lines = LegacyConversion::Convert(database, m_path).text();
        QVERIFY(lines.contains(
            QStringLiteral("  Call 12 of 2002-01-01 (\"Lost\"): its contact 77 no longer exists; not converted.")));
        QVERIFY(lines.contains(QStringLiteral("  Contact 100 (No Type): its type 99 no longer exists; kept with no type.")));
        // The list stops short of every detail and ends with a line counting those left out.
        QCOMPARE(lines.last(), QStringLiteral("  … and 201 more."));
    }

    // A conversion removes the work files that interrupted ones left beside the new database, and
    // never those of one still running.
    void staleWorkFilesRemoved_data()
    {
        // A name that starts with "locked:" is created and then held under an exclusive flock for
        // the whole conversion; kept lists what must remain besides the new Contacts.mdb.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("an interrupted conversion's file")
            << QStringList{".Contacts.mdb.converting-a1B2c3"} << QStringList{};
        QTest::newRow("with its journal and another target's")
            << QStringList{".Contacts.mdb.converting-a1B2c3", ".Contacts.mdb.converting-a1B2c3-journal",
                           ".Contacts.converted-Xy12Zw.mdb.converting-QQ11ww-wal"}
            << QStringList{};
        QTest::newRow("the schema's own work file inside one")
            << QStringList{".Contacts.mdb.converting-a1B2c3.Zz99Yy"} << QStringList{};
        QTest::newRow("one being built now") << QStringList{"locked:.Contacts.mdb.converting-LoCkEd"}
                                             << QStringList{".Contacts.mdb.converting-LoCkEd"};
        // A name with nothing after "converting-", one without the leading dot, and an unrelated
        // file must all survive.
        QTest::newRow("other files stay")
            << QStringList{".Contacts.mdb.converting-", "Contacts.mdb.converting-a1B2c3", "notes.txt"}
            << QStringList{".Contacts.mdb.converting-", "Contacts.mdb.converting-a1B2c3", "notes.txt"};
    }

    void staleWorkFilesRemoved()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, kept);
        // The locked files stay open in this vector until the test ends, since a flock lock lasts
        // only while its descriptor is open.
        std::vector<std::unique_ptr<QFile>> locks;
        for (QString name : files) {
            const bool locked = name.startsWith(QLatin1String("locked:"));
            name.remove(QStringLiteral("locked:"));
            auto file = std::make_unique<QFile>(m_dir.filePath(name));
            QVERIFY(file->open(QIODevice::WriteOnly));
            file->write("left over");
            file->flush();
            if (locked) {
                // LOCK_NB makes flock fail at once instead of waiting; 0 means the lock was taken.
                QCOMPARE(::flock(file->handle(), LOCK_EX | LOCK_NB), 0);
                locks.push_back(std::move(file));
            }
        }
        LegacyConversion::Convert(EarlierVersionDatabase(), m_path);
        // Hidden is needed because every work file name starts with a dot.
        QStringList left = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QStringList expected = kept + QStringList{"Contacts.mdb"};
        // Both lists are sorted so that the order entryList returns does not matter.
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
    }

    void progress()
    {
        const FakeTableDatabase database = EarlierVersionDatabase();
        QList<LegacyConversionProgress> reports;
        // The callback returns true to let the conversion go on; returning false is how failures()
        // cancels it.
        LegacyConversion::Convert(database, m_path, [&](const LegacyConversionProgress& progress) {
            reports.append(progress);
            return true;
        });
        QVERIFY(!reports.isEmpty());
        // Eleven rows in all: two types, four contacts and five calls, and the last report is for
        // the fifth row of Calls.
        QCOMPARE(reports.last().total, 11);
        QCOMPARE(reports.last().done, 11);
        QCOMPARE(reports.last().table, QStringLiteral("Calls"));
        QCOMPARE(reports.last().tableDone, 5);
        // The overall count may repeat between reports but must never go down.
        for (int i = 1; i < reports.size(); ++i)
            QVERIFY(reports[i].done >= reports[i - 1].done);
    }

    // A conversion that cannot finish leaves the folder as it found it.
    void failures_data()
    {
        // failure is a keyword that failures() turns into one particular breakage, and number is
        // the DataError number the conversion must throw.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("number");

        QTest::newRow("source breaks down halfway") << "damaged" << DataErrors::NotADatabase;
        // Cancelled is cast to int to match the column's type.
        QTest::newRow("cancelled") << "cancel" << int(LegacyConversion::Cancelled);
        QTest::newRow("no Calls table") << "no calls" << DataErrors::NotADatabase;
        QTest::newRow("the new database exists") << "exists" << DataErrors::AlreadyExists;
        QTest::newRow("two contacts with one key") << "duplicate key" << DataErrors::Constraint;
    }

    void failures()
    {
        QFETCH(QString, failure);
        QFETCH(int, number);
        FakeTableDatabase database = EarlierVersionDatabase();
        LegacyConversion::Progress progress;
        // Each keyword changes either the source or the progress callback: the callback below
        // refuses once Calls is reported, and the duplicate case gives contact 2 the key 1, which
        // contact 1 already has.
        if (failure == QLatin1String("damaged"))
            database.failAfterRows = 5;
        else if (failure == QLatin1String("cancel"))
            progress = [](const LegacyConversionProgress& status) { return status.table != QLatin1String("Calls"); };
        else if (failure == QLatin1String("no calls"))
            database.tables.removeLast();
        else if (failure == QLatin1String("duplicate key"))
            database.table(QStringLiteral("Contacts")).rows[1][0] = 1LL;
        QByteArray existing;
        // A file is placed at the target path with known contents, to check that the conversion
        // leaves it alone.
        if (failure == QLatin1String("exists")) {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not to be touched");
        }
        // The listing is taken after any such file is written, so after a failed conversion the
        // folder must match it exactly, with no work files added.
        const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        // Convert must throw a DataError; if it returns normally, the test fails.
        try {
            LegacyConversion::Convert(database, m_path, progress);
            QFAIL("the conversion did not fail");
        } catch (const DataError& error) {
            QCOMPARE(error.number(), number);
            QVERIFY(!error.description().isEmpty());
        }
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        if (failure == QLatin1String("exists")) {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("not to be touched"));
        }
    }

    // Table names must match ignoring case, extra tables are allowed, and all three tables must be
    // present.
    void recognisesEarlierVersion_data()
    {
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<bool>("expected");
        QTest::newRow("three tables") << QStringList{"Contacts", "Calls", "Contact Types"} << true;
        QTest::newRow("any case, more tables")
            << QStringList{"CALLS", "contacts", "Contact types", "Switchboard Items"} << true;
        QTest::newRow("no contact types") << QStringList{"Contacts", "Calls"} << false;
        QTest::newRow("someone else's") << QStringList{"Users"} << false;
    }

    void recognisesEarlierVersion()
    {
        QFETCH(QStringList, tables);
        QFETCH(bool, expected);
        // The fake database starts empty, and table(name) is called only for its effect of giving
        // it a table of that name.
        FakeTableDatabase database;
        for (const QString& name : tables)
            database.table(name);
        QCOMPARE(LegacyConversion::IsEarlierVersion(database), expected);
    }

private:
    // One temporary folder serves every test, emptied by cleanup() and deleted when the test
    // object goes.
    QTemporaryDir m_dir;
    QString m_path;
};

// Builds a main() on QCoreApplication, with no GUI, that runs every private slot above.
QTEST_GUILESS_MAIN(TestLegacyConversion)
#include "tst_legacy_conversion.moc"
