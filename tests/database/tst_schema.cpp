/*
 * Checks the database layout made for a new contacts file: column order, keys and foreign keys,
 * the stored report queries and what they return, the rules for creating a file, and the
 * telvarin-createdb tool with its demo data. Each test builds its own TempDatabase, using exec,
 * rows and scalar for direct SQL and open for the Connection the data layer uses. viewRows reads a
 * stored query through Recordset the way the program does. The expected rows in the report tests
 * spell out the grouping and ordering the queries must produce.
 */
#include "data/DataTestSupport.h"
#include "data/Recordset.h"

#include <QProcess>
#include <QTest>

namespace {

// Rows of a stored query as the program reads them: "SELECT *" through the data layer.
QList<QStringList> viewRows(const ConnectionPtr& connection, const QString& view, const QStringList& columns)
{
    // Backquotes around the name let query names be used as given. Each row takes the listed
    // columns, in that order, as text, so callers compare whole rows as string lists; the tests
    // expect a NULL value to read as an empty string.
    Recordset rs;
    rs.open("SELECT * FROM `" + view + "`", connection);
    QList<QStringList> rows;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList row;
        for (const QString& column : columns)
            row.append(rs.textAt(rs.currentIndex(), rs.fieldIndex(column)));
        rows.append(row);
    }
    return rows;
}

QString createTool()
{
    // TELVARIN_BIN_DIR comes from the build; the tool may be missing, which toolRefusesAndCreates
    // checks before using it.
    return QStringLiteral(TELVARIN_BIN_DIR) + "/telvarin-createdb";
}

}  // namespace

class TestSchema : public QObject {
    Q_OBJECT

private slots:
    void columnPositions_data();
    void columnPositions();
    void relations();
    void viewColumns_data();
    void viewColumns();
    void alphabeticalListing();
    void callHistory();
    void weeklySummaryCoversThisWeek();
    void refusesToOverwrite();
    void noHalfMadeFile();
    void toolRefusesAndCreates();
    void demoData();
};

void TestSchema::columnPositions_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("column");

    // Empty entries leave those positions unchecked; the whole Contacts column list is also
    // compared with Schema::ContactColumns below.
    const QStringList fixed = {"ContactID", "FirstName", "LastName", "",       "Address",
                               "City",      "",          "",         "Region", "Country"};
    for (int i = 0; i < fixed.size(); ++i)
        if (!fixed[i].isEmpty())
            QTest::addRow("Contacts %d", i) << "Contacts" << i << fixed[i];
    QTest::newRow("Contact Types 0") << "Contact Types" << 0 << "ContactTypeID";
    QTest::newRow("Contact Types 1") << "Contact Types" << 1 << "ContactType";
}

void TestSchema::columnPositions()
{
    QFETCH(QString, table);
    QFETCH(int, position);
    QFETCH(QString, column);
    TempDatabase db;
    db.exec("INSERT INTO \"Contact Types\" (ContactType) VALUES ('T')");
    db.exec("INSERT INTO Contacts (FirstName) VALUES ('A')");
    // By position through a whole-table read, as the contact list reads it.
    Recordset rs;
    // Opening by bare table name is the whole-table read, done with the dynamic, optimistic
    // options the contact list uses.
    rs.open(table, db.open(), Recordset::adOpenDynamic, Recordset::adLockOptimistic);
    QCOMPARE(rs.fieldName(position), column);
    if (table == "Contacts") {
        QCOMPARE(rs.fieldNames(), Schema::ContactColumns());
        // Contacts must have exactly 28 columns, in the order Schema::ContactColumns gives.
        QCOMPARE(rs.fieldCount(), 28);
    }
}

void TestSchema::relations()
{
    TempDatabase db;
    // Contacts must refer to Contact Types, with deletes refused while a type is in use. Calls
    // must refer to Contacts, with a contact's calls deleted along with it.
    QCOMPARE(db.rows("SELECT \"table\", \"from\", \"to\", on_delete FROM pragma_foreign_key_list('Contacts')"),
             QList<QVariantList>({{"Contact Types", "ContactTypeID", "ContactTypeID", "RESTRICT"}}));
    QCOMPARE(db.rows("SELECT \"table\", \"from\", \"to\", on_delete FROM pragma_foreign_key_list('Calls')"),
             QList<QVariantList>({{"Contacts", "ContactID", "ContactID", "CASCADE"}}));
    // Exactly one indexed column of Calls is ContactID.
    QCOMPARE(db.scalar("SELECT count(*) FROM pragma_index_list('Calls') AS i JOIN pragma_index_info(i.name) AS c "
                       "WHERE c.name = 'ContactID'")
                 .toInt(),
             1);
    // The declared column types must read DATE and TIME.
    QCOMPARE(db.scalar("SELECT type FROM pragma_table_info('Contacts') WHERE name = 'Birthdate'").toString(),
             QString("DATE"));
    QCOMPARE(db.scalar("SELECT type FROM pragma_table_info('Calls') WHERE name = 'CallTime'").toString(),
             QString("TIME"));

    // Keys are never handed out twice, even after the newest row is deleted.
    db.exec("INSERT INTO Contacts (FirstName) VALUES ('A'), ('B')");
    // Worked example: A and B get keys 1 and 2; after 2 is deleted, C must get 3, not 2 again.
    db.exec("DELETE FROM Contacts WHERE ContactID = 2");
    db.exec("INSERT INTO Contacts (FirstName) VALUES ('C')");
    QCOMPARE(db.scalar("SELECT ContactID FROM Contacts WHERE FirstName = 'C'").toInt(), 3);
}

void TestSchema::viewColumns_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("columns");

    // Columns each report query must expose; the check is on exact spelling, and extra columns are
    // allowed.
    QTest::newRow("qryRep1A") << "qryRep1A" << QStringList{"FirstLetter", "ContactType"};
    QTest::newRow("qryRep1B") << "qryRep1B" << QStringList{"FirstLetter", "fld01",         "CompanyName", "Title",
                                                           "WorkPhone",   "WorkExtension", "FaxNumber"};
    QTest::newRow("qryRep2A") << "qryRep2A" << QStringList{"FirstLetter"};
    QTest::newRow("qryRep2B") << "qryRep2B"
                              << QStringList{"FirstLetter", "fld01", "CallDate", "CallTime", "Subject", "Notes"};
    QTest::newRow("qryRep3A") << "qryRep3A" << QStringList{"CallDate"};
    QTest::newRow("qryRep3B") << "qryRep3B" << QStringList{"CallDate",  "fld01",         "CallTime", "Subject",
                                                           "WorkPhone", "WorkExtension", "FaxNumber"};
}

void TestSchema::viewColumns()
{
    QFETCH(QString, view);
    QFETCH(QStringList, columns);
    TempDatabase db;
    Recordset rs;
    rs.open("SELECT * FROM `" + view + "`", db.open());
    for (const QString& column : columns)
        QVERIFY2(rs.fieldNames().contains(column), qPrintable(column));  // exactly this spelling
}

void TestSchema::alphabeticalListing()
{
    TempDatabase db;
    // A contact with a last name is filed by it, otherwise by first name, and a blank last name
    // counts as none (Carl files under C); a contact with neither gets '#'. Letters are
    // upper-cased, '#' sorts first and accented capitals come after Z. Within a letter, baker
    // comes before Bob and Zimmer before zimmer, so names compare without regard to ASCII case;
    // fld01 reads "Last, First" or the one name present.
    db.exec(
        "INSERT INTO Contacts (FirstName, LastName, CompanyName) VALUES "
        "('Zoë', 'Ångström', 'Nordic'), ('anna', 'zimmer', NULL), ('Bob', NULL, NULL), (NULL, 'baker', NULL), "
        "(NULL, NULL, 'Nameless Ltd'), ('Émile', 'éclair', NULL), ('Carl', ' ', NULL), ('Amy', 'Zimmer', NULL)");
    ConnectionPtr connection = db.open();
    // qryRep1A lists each letter once, and its second column must repeat the letter.
    QCOMPARE(viewRows(connection, "qryRep1A", {"FirstLetter", "ContactType"}),
             QList<QStringList>({{"#", "#"}, {"B", "B"}, {"C", "C"}, {"Z", "Z"}, {"Å", "Å"}, {"É", "É"}}));
    QCOMPARE(viewRows(connection, "qryRep1B", {"FirstLetter", "fld01", "CompanyName"}),
             QList<QStringList>({{"#", "", "Nameless Ltd"},
                                 {"B", "baker", ""},
                                 {"B", "Bob", ""},
                                 {"C", "Carl", ""},
                                 {"Z", "Zimmer, Amy", ""},
                                 {"Z", "zimmer, anna", ""},
                                 {"Å", "Ångström, Zoë", "Nordic"},
                                 {"É", "éclair, Émile", ""}}));
}

void TestSchema::callHistory()
{
    TempDatabase db;
    // Only contacts with calls appear, so Quinn is missing and qryRep2A holds only B. qryRep2B
    // orders by name, then date, then time, so baker's one call comes first and Bob's two calls on
    // 2026-03-01 come as 09:00 before 15:00.
    db.exec(
        "INSERT INTO Contacts (ContactID, FirstName, LastName) VALUES (1, 'Bob', NULL), (2, NULL, 'baker'), "
        "(3, 'Quiet', 'Quinn')");
    db.exec(
        "INSERT INTO Calls (ContactID, CallDate, CallTime, Subject) VALUES "
        "(1, '2026-03-02', '10:00:00', 'late'), (1, '2026-03-01', '15:00:00', 'middle'), "
        "(1, '2026-03-01', '09:00:00', 'early'), (2, '2025-12-31', '23:00:00', 'baker call')");
    ConnectionPtr connection = db.open();
    QCOMPARE(viewRows(connection, "qryRep2A", {"FirstLetter"}), QList<QStringList>({{"B"}}));  // Quinn has no calls
    QCOMPARE(viewRows(connection, "qryRep2B", {"FirstLetter", "fld01", "CallDate", "CallTime", "Subject"}),
             QList<QStringList>({{"B", "baker", "2025-12-31", "23:00:00", "baker call"},
                                 {"B", "Bob", "2026-03-01", "09:00:00", "early"},
                                 {"B", "Bob", "2026-03-01", "15:00:00", "middle"},
                                 {"B", "Bob", "2026-03-02", "10:00:00", "late"}}));
}

void TestSchema::weeklySummaryCoversThisWeek()
{
    TempDatabase db;
    const QDate today = QDate::currentDate();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so on a Wednesday (3) this steps back two
    // days to that week's Monday.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QDate sunday = monday.addDays(6);
    const auto iso = [](const QDate& date) { return date.toString(Qt::ISODate); };
    db.exec(
        "INSERT INTO Contacts (ContactID, FirstName, LastName, WorkPhone) VALUES (1, 'Ann', 'Archer', "
        "'5551234567')");
    // The first and fifth calls fall one day outside the week and must be left out; the two Monday
    // calls are listed out of time order.
    const QList<QPair<QDate, QString>> calls = {
        {monday.addDays(-1), "10:00:00"}, {monday, "10:00:00"}, {monday, "08:00:00"}, {sunday, "12:00:00"},
        {sunday.addDays(1), "09:00:00"},  {today, "07:00:00"}};
    for (const auto& [date, time] : calls)
        db.exec("INSERT INTO Calls (ContactID, CallDate, CallTime) VALUES (1, ?, ?)", {iso(date), time});

    QList<QStringList> dates;
    // Distinct call dates in order: when today is Monday or Sunday it equals its neighbour in this
    // list and is added only once.
    for (const QDate& date : QList<QDate>{monday, today, sunday})
        if (dates.isEmpty() || dates.last().first() != iso(date))
            dates.append({iso(date)});
    ConnectionPtr connection = db.open();
    QCOMPARE(viewRows(connection, "qryRep3A", {"CallDate"}), dates);

    QList<QStringList> expected;
    QList<QPair<QDate, QString>> inWeek;
    for (const auto& call : calls)
        if (call.first >= monday && call.first <= sunday)
            inWeek.append(call);
    // Sorting the pairs orders them by date, then time, which is the order qryRep3B must return.
    std::sort(inWeek.begin(), inWeek.end());
    for (const auto& [date, time] : inWeek)
        expected.append({iso(date), time, "Archer, Ann", "5551234567"});
    QCOMPARE(viewRows(connection, "qryRep3B", {"CallDate", "CallTime", "fld01", "WorkPhone"}), expected);
}

void TestSchema::refusesToOverwrite()
{
    // The existing file's checksum must stay the same when creation is refused, and the
    // description must name the refusal.
    TempDatabase db(true);
    const QByteArray before = fileChecksum(db.path());
    QString description;
    QCOMPARE(dataErrorOf([&] { Schema::CreateDatabase(db.path(), false); }, &description), DataErrors::AlreadyExists);
    QVERIFY2(description.contains("never overwritten"), qPrintable(description));
    QCOMPARE(fileChecksum(db.path()), before);
}

void TestSchema::noHalfMadeFile()
{
    // A path whose folder is missing fails with FileNotFound and leaves the temporary folder
    // empty; a successful creation leaves only the database file, in WAL journal mode.
    QTemporaryDir dir;
    QCOMPARE(dataErrorOf([&] { Schema::CreateDatabase(dir.path() + "/missing/Contacts.mdb", true); }),
             DataErrors::FileNotFound);
    QVERIFY(folderListing(dir.path()).isEmpty());

    Schema::CreateDatabase(dir.path() + "/Contacts.mdb", true);
    QCOMPARE(folderListing(dir.path()), QStringList{"Contacts.mdb"});  // no temporary or journal left behind
    QCOMPARE(plainScalar(dir.path() + "/Contacts.mdb", "PRAGMA journal_mode").toString(), QString("wal"));
}

void TestSchema::toolRefusesAndCreates()
{
    if (!QFile::exists(createTool()))
        QSKIP("telvarin-createdb is not built");
    QTemporaryDir dir;
    const QString path = dir.path() + "/Contacts.mdb";

    QProcess tool;
    tool.start(createTool(), {});
    QVERIFY(tool.waitForFinished());
    // Run with no arguments, the tool must fail and print its usage on standard error.
    QVERIFY(tool.exitCode() != 0);
    QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains("usage"));

    tool.start(createTool(), {"--demo", path});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    // The demo build holds 40 contacts; its checksum is kept to prove the next run leaves the file
    // untouched.
    QCOMPARE(plainScalar(path, "SELECT count(*) FROM Contacts").toInt(), 40);
    const QByteArray before = fileChecksum(path);

    // A second run on the same path must be refused with the same "never overwritten" message that
    // CreateDatabase gives.
    tool.start(createTool(), {path});
    QVERIFY(tool.waitForFinished());
    QVERIFY(tool.exitCode() != 0);
    QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains("never overwritten"));
    QCOMPARE(fileChecksum(path), before);
    // --demo keeps its own types.
    QCOMPARE(plainScalar(path, "SELECT group_concat(ContactType, ',') FROM \"Contact Types\"").toString(),
             QString("Customer,Supplier,Colleague,Friend,Family"));

    // Without --demo: no contacts, but everyday types, keyed in the order the drop-down lists them,
    // and the output says so.
    const QString plain = dir.path() + "/New.mdb";
    tool.start(createTool(), {plain});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    const QString output = QString::fromUtf8(tool.readAllStandardOutput());
    QVERIFY2(
        output.contains("Colleague, Customer, Personal, Prospect, Supplier") && output.contains("Edit Contact Types"),
        qPrintable(output));
    QCOMPARE(plainScalar(plain, "SELECT count(*) FROM Contacts").toInt(), 0);
    // Ordering by name and ordering by key must give the same list, so the keys are handed out in
    // alphabetical order.
    QCOMPARE(plainScalar(plain,
                         "SELECT group_concat(ContactType, ',') FROM (SELECT ContactType FROM "
                         "\"Contact Types\" ORDER BY ContactType)")
                 .toString(),
             QString("Colleague,Customer,Personal,Prospect,Supplier"));
    QCOMPARE(plainScalar(plain,
                         "SELECT group_concat(ContactType, ',') FROM (SELECT ContactType FROM "
                         "\"Contact Types\" ORDER BY ContactTypeID)")
                 .toString(),
             QString("Colleague,Customer,Personal,Prospect,Supplier"));
}

void TestSchema::demoData()
{
    TempDatabase first(true);
    TempDatabase second(true);
    // Two separately built demo files are compared through one text that joins each contact's key,
    // names, phone and type.
    const QString dump =
        "SELECT group_concat(ContactID || '|' || quote(FirstName) || quote(LastName) || "
        "quote(WorkPhone) || quote(ContactTypeID), char(10)) FROM Contacts";
    QCOMPARE(first.scalar(dump), second.scalar(dump));  // seeded: the same every time

    QCOMPARE(first.scalar("SELECT count(*) FROM Contacts").toInt(), 40);
    QCOMPARE(first.scalar("SELECT count(*) FROM \"Contact Types\"").toInt(), 5);
    const int calls = first.scalar("SELECT count(*) FROM Calls").toInt();
    // The number of calls only needs to fall between 200 and 600; the remaining checks are fixed
    // facts of the demo set.
    QVERIFY2(calls >= 200 && calls <= 600, qPrintable(QString::number(calls)));
    // Both phone forms must appear: ten plain digits, and an international form starting with +
    // that contains a blank.
    QVERIFY(first
                .scalar("SELECT count(*) FROM Contacts WHERE WorkPhone GLOB '[0-9][0-9][0-9][0-9][0-9][0-9][0-9]"
                        "[0-9][0-9][0-9]'")
                .toInt() > 0);
    QVERIFY(first.scalar("SELECT count(*) FROM Contacts WHERE WorkPhone LIKE '+% %'").toInt() > 0);
    // Some contacts have no type, and the names with an apostrophe and with a non-ASCII letter
    // each occur exactly once.
    QVERIFY(first.scalar("SELECT count(*) FROM Contacts WHERE ContactTypeID IS NULL").toInt() > 0);
    QVERIFY(first.scalar("SELECT count(*) FROM Contacts WHERE LastName = 'O''Brien'").toInt() == 1);
    QVERIFY(first.scalar("SELECT count(*) FROM Contacts WHERE LastName = 'Ångström'").toInt() == 1);
    // No call may refer to a contact that does not exist.
    QVERIFY(
        first.scalar("SELECT count(*) FROM Calls WHERE ContactID NOT IN (SELECT ContactID FROM Contacts)").toInt() ==
        0);
    // Every report has something to show.
    ConnectionPtr connection = first.open();
    for (const char* view : {"qryRep1B", "qryRep2B", "qryRep3B"}) {
        Recordset rs;
        rs.open(QString("SELECT * FROM `%1`").arg(view), connection);
        // A report query with no rows fails the check and names that query.
        QVERIFY2(rs.recordCount() > 0, view);
    }
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
