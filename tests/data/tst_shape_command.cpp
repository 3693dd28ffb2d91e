/*
 * Runs SHAPE commands through ExecuteShape, which returns a whole ShapedRows at once, and through
 * ExecuteShapeInSteps, which returns one that fills up with each call to its fetchMore. Both run
 * on a connection opened with the MSDataShape provider. A ShapedRows holds a parent recordset, a
 * child recordset and childrenOf, the child row numbers of each parent row. The tests turn these
 * into strings with groups or everyCell and compare them with expected lists or with a one-shot
 * run of the same text. The stepwise tests read until fetchMore returns true, then check
 * hasAllChildrenOf, childrenInOrder and the backend's shapeCursors.
 */
#include "DataTestSupport.h"
#include "data/Backend.h"
#include "data/ShapeCommand.h"

#include <QScopeGuard>
#include <QTest>

namespace {

// Each report is a parent query, a child query and the column relating them; the two blanks before
// AS are kept, and tolerantSpelling checks that one blank reads the same.
const QString kReport1 =
    "SHAPE {SELECT * FROM `qryRep1A`}  AS cm1 APPEND ({SELECT * FROM `qryRep1B`}  AS cm1B "
    "RELATE 'FirstLetter' TO 'FirstLetter') AS cm1B";
const QString kReport2 =
    "SHAPE {SELECT * FROM `qryRep2A`}  AS cm2 APPEND ({SELECT * FROM `qryRep2B`}  AS cm2B "
    "RELATE 'FirstLetter' TO 'FirstLetter') AS cm2B";
const QString kReport3 =
    "SHAPE {SELECT * FROM `qryRep3A`}  AS cm3 APPEND ({SELECT * FROM `qryRep3B`}  AS cm3B "
    "RELATE 'CallDate' TO 'CallDate') AS cm3B";

// The report connection, opened as the report launcher opens it.
ConnectionPtr openShaped(const TempDatabase& db)
{
    auto connection = std::make_shared<Connection>();
    // The provider prefix is put before the database's own connection text; every ExecuteShape in
    // this file runs on a connection opened this way.
    connection->open("PROVIDER=MSDataShape;DATA " + db.connectionText());
    return connection;
}

// "parent value: child texts of `column`, …" for every group, in report order.
QStringList groups(const ShapedRows& rows, const QString& parentColumn, const QString& childColumn)
{
    QStringList out;
    // Columns are looked up once by name; childrenOf[i] lists the child row numbers of parent row
    // i. For report 2 in reportCommands, parent A with the calls a2 and a1 gives "A: a2, a1".
    const int p = rows.parent->fieldIndex(parentColumn);
    const int c = rows.child->fieldIndex(childColumn);
    for (int i = 0; i < rows.parent->rowCountInStore(); ++i) {
        QStringList children;
        for (int child : rows.childrenOf[size_t(i)])
            children.append(rows.child->textAt(child, c));
        out.append(rows.parent->textAt(i, p) + ": " + children.join(", "));
    }
    return out;
}

// Every group in report order: the parent's cells, then each child row's cells.
QStringList everyCell(const ShapedRows& rows)
{
    QStringList out;
    // Every field goes in as name=value, joined by '|', so a change in a column's name, order or
    // text shows up in the comparison.
    const auto cells = [](const Recordset& set, int row) {
        QStringList values;
        for (int c = 0; c < set.fieldCount(); ++c)
            values.append(set.fieldName(c) + '=' + set.textAt(row, c));
        return values.join('|');
    };
    for (int p = 0; p < rows.parent->rowCountInStore(); ++p) {
        out.append(cells(*rows.parent, p));
        // Child rows are indented by two blanks, so they cannot be mistaken for a parent row in
        // the compared list.
        for (int child : rows.childrenOf[size_t(p)])
            out.append("  " + cells(*rows.child, child));
    }
    return out;
}

// Names in every alphabet and shape the reports must file alike whichever way they are read.
void addAwkwardContacts(const TempDatabase& db)
{
    // Duplicates, nulls, empty and blank names, leading and trailing blanks, a decomposed É next
    // to a composed one, ß, İ and an emoji all have to land in the same group and order on both
    // reading paths.
    const QList<QVariantList> names = {
        {"Ångström", "Anders"},
        {"ångström", "Bea"},
        {"  smith ", "john"},
        {QVariant(), "zoë"},
        {"", "  "},
        {QVariant(), QVariant()},
        {"Straße", "X"},
        {"ß", "y"},
        {"Éclair", "a"},
        {"E\u0301clair", "b"},
        {"Ωmega", ""},
        {"😀smile", "a"},
        {"abc", "Z"},
        {"Abc", "a"},
        {"ABC", "a"},
        {"ABC", "a"},
        {"#hash", "a"},
        {"123", "b"},
        {"o'brien", "c"},
        {"Zed", QVariant()},
        {"zulu", "nocalls"},
        {"Quiet", "nocalls"},
        {
            " édith",
            " ",
        },
        {"İzmir", "i"},
        {"Abc ", "b"},
    };
    // ContactID counts up from 1 in list order.
    int id = 0;
    for (const QVariantList& name : names) {
        ++id;
        db.exec("INSERT INTO Contacts (ContactID, LastName, FirstName) VALUES (?, ?, ?)", {id, name[0], name[1]});
        // Contacts whose first name is "nocalls" get no calls; the others get id % 3 + 1 calls.
        // For example, id 5 gets calls dated 2025-02-10, 2025-02-10 and 2025-02-11, all at
        // 10:00:00.
        if (name[1].toString() == "nocalls")
            continue;
        // Up to three calls, two of them at the same moment.
        for (int call = 0; call <= id % 3; ++call)
            db.exec("INSERT INTO Calls (ContactID, CallDate, CallTime, Subject) VALUES (?, ?, ?, ?)",
                    {id, QString("2025-0%1-1%2").arg(1 + id % 4).arg(call / 2), "10:00:00",
                     QString("call %1.%2").arg(id).arg(call)});
    }
}

}  // namespace

class TestShapeCommand : public QObject {
    Q_OBJECT

private slots:
    void reportCommands();
    void tolerantSpelling_data();
    void tolerantSpelling();
    void malformed_data();
    void malformed();
    void largeCallHistory();
    void rowsInSteps_data();
    void rowsInSteps();
    void nameOrderedReading_data();
    void nameOrderedReading();
    void namesInTheLanguagesOrder_data();
    void namesInTheLanguagesOrder();
};

void TestShapeCommand::reportCommands()
{
    TempDatabase db;
    // Report 3's expected groups show only today's date: the call dated 2020-01-01 does not appear
    // in it.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    db.exec(
        "INSERT INTO Contacts (ContactID, FirstName, LastName) VALUES (1, 'Ann', 'Archer'), (2, 'Al', 'Ames'), "
        "(3, 'Bea', 'Brown')");
    db.exec(
        "INSERT INTO Calls (ContactID, CallDate, CallTime, Subject) VALUES (1, ?, '10:00:00', 'a1'), "
        "(3, ?, '09:00:00', 'b1'), (2, '2020-01-01', '08:00:00', 'a2')",
        {today, today});
    ConnectionPtr connection = openShaped(db);

    const ShapedRows report1 = ExecuteShape(connection, kReport1);
    QCOMPARE(report1.parentName, QString("cm1"));
    QCOMPARE(report1.childName, QString("cm1B"));
    // Ames (key 2) comes before Archer (key 1) within A, so the children follow the query's name
    // order and not their keys.
    QCOMPARE(groups(report1, "ContactType", "fld01"), QStringList({"A: Ames, Al, Archer, Ann", "B: Brown, Bea"}));

    const ShapedRows report2 = ExecuteShape(connection, kReport2);
    // Within A, the 2020 call a2 comes before today's a1.
    QCOMPARE(groups(report2, "FirstLetter", "Subject"), QStringList({"A: a2, a1", "B: b1"}));

    const ShapedRows report3 = ExecuteShape(connection, kReport3);
    QCOMPARE(report3.childName, QString("cm3B"));
    // Both calls are today; b1 at 09:00 comes before a1 at 10:00, although its contact's letter
    // comes later.
    QCOMPARE(groups(report3, "CallDate", "Subject"), QStringList({today + ": b1, a1"}));
}

void TestShapeCommand::tolerantSpelling_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one blank before AS") << "SHAPE {SELECT * FROM `qryRep2A`} AS cm2 APPEND ({SELECT * FROM "
                                            "`qryRep2B`} AS cm2B RELATE 'FirstLetter' TO 'FirstLetter') AS cm2B";
    QTest::newRow("line breaks, lower case")
        << "shape {SELECT * FROM `qryRep2A`}\n  as cm2\nappend ( { SELECT * FROM `qryRep2B` }  as cm2B\n"
           "  relate 'FirstLetter' to 'FirstLetter' ) as cm2B;";
    QTest::newRow("unquoted relation, no trailing name")
        << "SHAPE {SELECT * FROM [qryRep2A]} AS cm2 APPEND ({SELECT * FROM qryRep2B} AS cm2B RELATE FirstLetter TO "
           "[FirstLetter])";
    // The '}' inside the quoted literal must not end the query, and the relation's column names
    // match whatever their case.
    QTest::newRow("brace inside a literal") << "SHAPE {SELECT * FROM `qryRep2A` WHERE FirstLetter <> '}'} AS cm2 "
                                               "APPEND ({SELECT * FROM `qryRep2B`} AS cm2B RELATE 'firstletter' TO "
                                               "'FIRSTLETTER') AS cm2B";
}

void TestShapeCommand::tolerantSpelling()
{
    QFETCH(QString, text);
    TempDatabase db(true);
    ConnectionPtr connection = openShaped(db);
    // The report's own spelling gives the expected groups; each row's spelling must give exactly
    // the same ones.
    const ShapedRows expected = ExecuteShape(connection, kReport2);
    const ShapedRows rows = ExecuteShape(connection, text);
    QCOMPARE(groups(rows, "FirstLetter", "Subject"), groups(expected, "FirstLetter", "Subject"));
    // Having more than five groups keeps the comparison from passing on two empty results.
    QVERIFY(rows.childrenOf.size() > 5);
}

void TestShapeCommand::malformed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("error");

    QTest::newRow("no closing brace") << "SHAPE {SELECT * FROM `qryRep2A`  AS cm2 APPEND ({SELECT * FROM `qryRep2B`} "
                                         "AS cm2B RELATE 'FirstLetter' TO 'FirstLetter') AS cm2B"
                                      << DataErrors::SyntaxError;
    QTest::newRow("no RELATE") << "SHAPE {SELECT * FROM `qryRep2A`} AS cm2 APPEND ({SELECT * FROM `qryRep2B`} AS cm2B "
                                  "'FirstLetter' TO 'FirstLetter') AS cm2B"
                               << DataErrors::SyntaxError;
    QTest::newRow("empty query") << "SHAPE {} AS cm2 APPEND ({SELECT * FROM `qryRep2B`} AS cm2B RELATE 'FirstLetter' "
                                    "TO 'FirstLetter') AS cm2B"
                                 << DataErrors::SyntaxError;
    QTest::newRow("trailing words") << kReport2 + " AND MORE" << DataErrors::SyntaxError;
    QTest::newRow("not a shape") << "SELECT * FROM `qryRep2A`" << DataErrors::SyntaxError;
    // A query the database does not have counts as a syntax error; only a relation column that is
    // not found gives UnknownField.
    QTest::newRow("missing query") << "SHAPE {SELECT * FROM `qryNone`} AS cm2 APPEND ({SELECT * FROM `qryRep2B`} AS "
                                      "cm2B RELATE 'FirstLetter' TO 'FirstLetter') AS cm2B"
                                   << DataErrors::SyntaxError;
    QTest::newRow("missing parent column") << "SHAPE {SELECT * FROM `qryRep2A`} AS cm2 APPEND ({SELECT * FROM "
                                              "`qryRep2B`} AS cm2B RELATE 'Letter' TO 'FirstLetter') AS cm2B"
                                           << DataErrors::UnknownField;
    QTest::newRow("missing child column") << "SHAPE {SELECT * FROM `qryRep2A`} AS cm2 APPEND ({SELECT * FROM "
                                             "`qryRep2B`} AS cm2B RELATE 'FirstLetter' TO 'CallDate2') AS cm2B"
                                          << DataErrors::UnknownField;
}

void TestShapeCommand::malformed()
{
    QFETCH(QString, text);
    QFETCH(int, error);
    TempDatabase db(true);
    ConnectionPtr connection = openShaped(db);
    QString description;
    QCOMPARE(dataErrorOf([&] { ExecuteShape(connection, text); }, &description), error);
    // Each failure must also come with a description, not just a code.
    QVERIFY(!description.isEmpty());
}

void TestShapeCommand::largeCallHistory()
{
    TempDatabase db;
    // The last name starts with the letter at position 1 + i % 26: i = 1 gives 'B', i = 25 gives
    // 'Z' and i = 26 gives 'A', so all 26 letters occur.
    db.exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
        "INSERT INTO Contacts (ContactID, FirstName, LastName) "
        "SELECT i, 'F' || i, substr('ABCDEFGHIJKLMNOPQRSTUVWXYZ', 1 + i % 26, 1) || 'name' || i FROM n");
    // 30000 calls spread over the 500 contacts and 300 days; the date expression is written for
    // each store's own date arithmetic.
    db.exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
        "INSERT INTO Calls (ContactID, CallDate, CallTime, Subject) "
        "SELECT 1 + i % 500, " +
        QString(db.onServer() ? "DATE '2025-01-01' + i % 300" : "date('2025-01-01', '+' || (i % 300) || ' days')") +
        ", '10:00:00', 'call ' || i FROM n");
    const ShapedRows rows = ExecuteShape(openShaped(db), kReport2);
    QCOMPARE(rows.parent->rowCountInStore(), 26);
    size_t total = 0;
    const int childLetter = rows.child->fieldIndex("FirstLetter");
    for (int p = 0; p < rows.parent->rowCountInStore(); ++p) {
        // The parent's first column is taken as the letter that each child's FirstLetter must
        // equal.
        const QString letter = rows.parent->textAt(p, 0);
        for (int child : rows.childrenOf[size_t(p)])
            QCOMPARE(rows.child->textAt(child, childLetter), letter);
        total += rows.childrenOf[size_t(p)].size();
    }
    QCOMPARE(total, size_t(30000));  // every call in exactly one group
}

void TestShapeCommand::rowsInSteps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parentColumn");
    QTest::addColumn<QString>("childColumn");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("inOrder");
    // A step of 100000 is more than all the rows, so that row reads everything in one call.
    QTest::newRow("report 1, one row at a time") << kReport1 << "FirstLetter"
                                                 << "ContactID" << 1 << true;
    QTest::newRow("report 2, seven at a time") << kReport2 << "FirstLetter"
                                               << "Subject" << 7 << true;
    QTest::newRow("report 2, all at once") << kReport2 << "FirstLetter"
                                           << "Subject" << 100000 << true;
    QTest::newRow("report 3, three at a time") << kReport3 << "CallDate"
                                               << "Subject" << 3 << true;
    // The children come in descending letter order against ascending parents, so childrenInOrder
    // must end false for this row.
    QTest::newRow("children against their parents' order")
        << "SHAPE {SELECT * FROM `qryRep2A`} AS cm2 APPEND ({SELECT * FROM `qryRep2B` ORDER BY FirstLetter DESC} "
           "AS cm2B RELATE 'FirstLetter' TO 'FirstLetter') AS cm2B"
        << "FirstLetter"
        << "Subject" << 5 << false;
}

// Read in steps, the rows end as read at once; a parent never counts as complete before its last
// child has come, unless the children came out of order (which the caller is told).
void TestShapeCommand::rowsInSteps()
{
    QFETCH(QString, text);
    QFETCH(QString, parentColumn);
    QFETCH(QString, childColumn);
    QFETCH(int, step);
    QFETCH(bool, inOrder);
    TempDatabase db(true);
    // Calls on several days of this week, so that report 3 has several groups.
    db.exec("UPDATE Calls SET CallDate = " +
            QString(db.onServer() ? "date_trunc('week', current_date)::date + 6 - CallID % 7"
                                  : "date('now', 'localtime', 'weekday 0', '-' || (CallID % 7) || ' days')") +
            " WHERE CallID % 3 = 0");
    ConnectionPtr connection = openShaped(db);
    // The one-shot run gives the expected counts and groups for the stepwise read.
    const ShapedRows expected = ExecuteShape(connection, text);
    ShapedRows rows = ExecuteShapeInSteps(connection, text, step);
    // The stepwise result must have all three callbacks set; the loop below calls them.
    QVERIFY(rows.fetchMore && rows.hasAllChildrenOf && rows.childrenInOrder);
    const int parents = rows.parent->rowCountInStore();
    QVERIFY(parents > 1);
    bool complete = false;
    // Reads until fetchMore reports the rows complete; the round limit turns an endless read into
    // a failure.
    for (int round = 0; !complete; ++round) {
        QVERIFY(round < 100000);
        // While the children are in order, a parent reported complete must already hold exactly as
        // many children as in the one-shot result; once the order breaks, completeness is no
        // longer checked during the read.
        for (int p = 0; p < parents && rows.childrenInOrder(); ++p)
            if (rows.hasAllChildrenOf(p))
                QCOMPARE(rows.childrenOf[size_t(p)].size(), expected.childrenOf[size_t(p)].size());
        complete = rows.fetchMore(rows, step);
    }
    QCOMPARE(rows.childrenInOrder(), inOrder);
    QCOMPARE(rows.child->rowCountInStore(), expected.child->rowCountInStore());
    for (int p = 0; p < parents; ++p)
        QVERIFY(rows.hasAllChildrenOf(p));
    // Out of order, only completeness and the total child count are compared, not the groups.
    if (inOrder)
        QCOMPARE(groups(rows, parentColumn, childColumn), groups(expected, parentColumn, childColumn));
}

void TestShapeCommand::nameOrderedReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("changedQuery");  // a query the file holds in other words than the program's
    QTest::addColumn<bool>("readByName");       // whether the store reads it contact by contact
    QTest::addColumn<int>("crowd");             // more contacts filed under M, in name order against their keys
    QTest::newRow("report 1, one row at a time") << kReport1 << 1 << "" << true << 0;
    QTest::newRow("report 2, five at a time") << kReport2 << 5 << "" << true << 0;
    QTest::newRow("report 2, all at once") << kReport2 << 100000 << "" << true << 0;
    QTest::newRow("report 1, a crowded letter") << kReport1 << 50 << "" << true << 3000;
    QTest::newRow("report 2, a crowded letter") << kReport2 << 333 << "" << true << 3000;
    // Written before names were sorted by the language: still the program's own queries.
    QTest::newRow("report 2, queries of an earlier version") << kReport2 << 7 << "earlier" << true << 0;
    QTest::newRow("report 2, its calls ordered otherwise in the file") << kReport2 << 3 << "qryRep2B" << false << 0;
    QTest::newRow("report 1, its letters ordered otherwise in the file") << kReport1 << 3 << "qryRep1A" << false << 0;
    // The parent comes from report 1 and the child from report 2, so the store must not read them
    // by name.
    QTest::newRow("a pair of queries of two reports runs as written")
        << "SHAPE {SELECT * FROM `qryRep1A`} AS cm1 APPEND ({SELECT * FROM `qryRep2B`} AS cm2B RELATE 'FirstLetter' "
           "TO 'FirstLetter') AS cm2B"
        << 4 << "" << false << 0;
}

// Contacts read one by one in the reports' name order give the very rows of the stored queries;
// a query the file holds in other words runs as the file has it.
void TestShapeCommand::nameOrderedReading()
{
    QFETCH(QString, text);
    QFETCH(int, step);
    QFETCH(QString, changedQuery);
    QFETCH(bool, readByName);
    QFETCH(int, crowd);
    TempDatabase db;
    addAwkwardContacts(db);
    if (crowd > 0) {
        // Keys count down as names count up; every third has no call, the others two at the same moment.
        db.exec(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO Contacts (ContactID, LastName, FirstName) "
                        "SELECT 100000 - i, 'Miller', 'F' || (10000 + i) FROM n")
                    .arg(crowd));
        // i = 1 and i = 2 both give (i + 1) / 2 = 1, so contact 99999 gets two calls; i = 5 and i
        // = 6 give 3, which the WHERE drops, so contact 99997 gets none.
        db.exec(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO Calls (ContactID, CallDate, CallTime, Subject) "
                        "SELECT 100000 - (i + 1) / 2, '2025-03-01', '09:00:00', 'crowd ' || i FROM n "
                        "WHERE (i + 1) / 2 % 3 <> 0")
                    .arg(crowd * 2));
    }
    if (changedQuery == "earlier") {
        // The views are rewritten through sqlite_master, which only the file store has.
        FILE_BACKEND_ONLY();
        for (const QString view : {"qryRep2A", "qryRep2B"}) {
            QString stored = db.scalar("SELECT sql FROM sqlite_master WHERE name = ?", {view}).toString();
            // The longer pattern goes first; in the other order the bare " COLLATE NOCASE" would
            // be removed first and ", FirstLetter" would stay.
            stored.replace(" COLLATE NOCASE, FirstLetter", "").replace(" COLLATE NOCASE", "");
            // A view cannot be changed in place, so it is dropped and made again from the edited
            // text.
            db.exec("DROP VIEW " + view);
            db.exec(stored);
        }
    } else if (!changedQuery.isEmpty()) {
        FILE_BACKEND_ONLY();
        const QString stored = db.scalar("SELECT sql FROM sqlite_master WHERE name = ?", {changedQuery}).toString();
        QString changed = stored;
        // Either the calls' CallID tie-break or the letter order is reversed; the check below
        // makes sure the view's text really changed.
        changed.replace("k.CallTime, k.CallID", "k.CallTime, k.CallID DESC")
            .replace("ORDER BY FirstLetter", "ORDER BY FirstLetter DESC, FirstLetter");
        QVERIFY(changed != stored);
        db.exec("DROP VIEW " + changedQuery);
        db.exec(changed);
    }
    ConnectionPtr connection = openShaped(db);
    // The first brace pair holds the parent query and the second the child query; neither text
    // here has a brace inside a literal.
    const QRegularExpression queries("\\{([^}]*)\\}");
    auto match = queries.globalMatch(text);
    const QString parentSql = match.next().captured(1);
    const QString childSql = match.next().captured(1);
    // shapeCursors has a value only where the store reads contact by contact, and never on a
    // server.
    QCOMPARE(connection->backend().shapeCursors(parentSql, childSql).has_value(), readByName && !db.onServer());

    const ShapedRows expected = ExecuteShape(connection, text);
    ShapedRows rows = ExecuteShapeInSteps(connection, text, step);
    for (int round = 0; !rows.fetchMore(rows, step); ++round)
        QVERIFY(round < 1000);
    QVERIFY(expected.parent->rowCountInStore() > 1);
    // Every cell is compared, group by group; the child's field names are checked separately as
    // well, so they match even when a group has no children.
    QCOMPARE(everyCell(rows), everyCell(expected));
    for (int c = 0; c < rows.child->fieldCount(); ++c)
        QCOMPARE(rows.child->fieldName(c), expected.child->fieldName(c));
}

void TestShapeCommand::namesInTheLanguagesOrder_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("report");  // report 1's letters with their contacts
    QTest::addColumn<QStringList>("types");   // the contact-type list
    // Å among the A's, ü as u with an accent, letter case ignored.
    const QStringList alphabetic{"A: abbot, Al, Adams, Bo, adams, Cy", "Å: Ångström, Anders",
                                 "M: Mueller, Di, Müller, Ed, Mutter, Fi", "Z: Zeller, Gus"};
    const QStringList alphabeticTypes{"agent", "Ärzte", "Customer", "Émigré", "Eñe", "Zulu"};
    QTest::newRow("English") << "en_GB" << alphabetic << alphabeticTypes;
    QTest::newRow("German") << "de_DE" << alphabetic << alphabeticTypes;
    // Swedish files Å after Z and sorts ü with y.
    QTest::newRow("Swedish") << "sv_SE"
                             << QStringList{"A: abbot, Al, Adams, Bo, adams, Cy",
                                            "M: Mueller, Di, Mutter, Fi, Müller, Ed", "Z: Zeller, Gus",
                                            "Å: Ångström, Anders"}
                             << QStringList{"agent", "Customer", "Émigré", "Eñe", "Zulu", "Ärzte"};
    // No language: code points, letter case folded.
    QTest::newRow("C") << "C"
                       << QStringList{"A: abbot, Al, Adams, Bo, adams, Cy", "M: Mueller, Di, Mutter, Fi, Müller, Ed",
                                      "Z: Zeller, Gus", "Å: Ångström, Anders"}
                       << QStringList{"agent", "Customer", "Eñe", "Zulu", "Ärzte", "Émigré"};
}

// The reports and the contact-type list sort names in the order of the user's language, the same
// whether the store sorts them or the program does.
void TestShapeCommand::namesInTheLanguagesOrder()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, report);
    QFETCH(QStringList, types);
    FILE_BACKEND_ONLY();  // a server sorts in its own collation
    // The default locale is saved first; the scope guard restores it on every return, including
    // when a failed QCOMPARE leaves early.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    TempDatabase db;
    db.exec(
        QString::fromUtf8("INSERT INTO Contacts (ContactID, LastName, FirstName) VALUES (1, 'Zeller', 'Gus'), "
                          "(2, 'Müller', 'Ed'), (3, 'Ångström', 'Anders'), (4, 'Mutter', 'Fi'), "
                          "(5, 'Adams', 'Bo'), (6, 'Mueller', 'Di'), (7, 'adams', 'Cy'), (8, 'abbot', 'Al')"));
    db.exec(
        QString::fromUtf8("INSERT INTO [Contact Types] (ContactType) VALUES ('Zulu'), ('Émigré'), ('agent'), "
                          "('Eñe'), ('Customer'), ('Ärzte')"));
    ConnectionPtr connection = openShaped(db);
    QCOMPARE(groups(ExecuteShape(connection, kReport1), "FirstLetter", "fld01"), report);
    ShapedRows inSteps = ExecuteShapeInSteps(connection, kReport1, 3);
    // shapeCursors having a value confirms that the stepwise read goes through the store's
    // cursors, so the same report is checked from both sorting paths.
    QVERIFY(connection->backend().shapeCursors("SELECT * FROM `qryRep1A`", "SELECT * FROM `qryRep1B`").has_value());
    for (int round = 0; !inSteps.fetchMore(inSteps, 3); ++round)
        QVERIFY(round < 100);
    QCOMPARE(groups(inSteps, "FirstLetter", "fld01"), report);

    Recordset list;
    // The contact-type list is read with its own ORDER BY as a static, read-only recordset; its
    // order must follow the default locale too.
    list.open("SELECT DISTINCTROW [Contact Types].* FROM [Contact Types] ORDER BY [Contact Types].ContactType;",
              db.open(), Recordset::adOpenStatic, Recordset::adLockReadOnly);
    QStringList listed;
    for (int row = 0; row < list.rowCountInStore(); ++row)
        listed << list.textAt(row, list.fieldIndex("ContactType"));
    QCOMPARE(listed, types);
}

QTEST_GUILESS_MAIN(TestShapeCommand)
#include "tst_shape_command.moc"
