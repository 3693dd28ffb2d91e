/*
 * Checks how JetSql turns Jet-dialect SQL into SQLite and server text, and how it reads table
 * sources out of that text. `toSqlite` rewrites quoting and drops `DISTINCTROW` and the trailing
 * semicolon. `toPostgres` also respells names through a catalog hash keyed by lower-case names,
 * and rewrites `like` into a lowered comparison. `singleTableOf` is always given translated text,
 * never Jet text, and `tableNameOf` tells a bare table name from SQL. The last tests run text on a
 * TempDatabase connection to check the `like`, `upper` and `lower` functions and the ordering it
 * provides. Each `_data` slot fills columns, and QTest runs the matching slot once per row.
 */
#include "DataTestSupport.h"
#include "data/JetSql.h"

#include <QTest>

// Data-driven test class: QTest calls each `X_data` slot first and then runs `X` once per row it
// added, with `QFETCH` reading that row's columns.
class TestJetSql : public QObject {
    Q_OBJECT

private slots:
    void translation_data();
    void translation();
    void serverTranslation_data();
    void serverTranslation();
    void singleTable_data();
    void singleTable();
    void tableSource_data();
    void tableSource();
    void translatedTextsRun();
    void unicodeLike_data();
    void unicodeLike();
    void unicodeUpperLower();
};

void TestJetSql::translation_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("sqlite");

    // `DISTINCTROW` is dropped, brackets become double-quoted identifiers, and the final semicolon
    // goes.
    QTest::newRow("contact types query")
        << "SELECT DISTINCTROW [Contact Types].* FROM [Contact Types] ORDER BY [Contact Types].ContactType;"
        << "SELECT \"Contact Types\".* FROM \"Contact Types\" ORDER BY \"Contact Types\".ContactType";
    QTest::newRow("calls query unchanged")
        << "Select ContactID,CallDate,CallTime,Subject,Notes FROM Calls Where ContactID=17"
        << "Select ContactID,CallDate,CallTime,Subject,Notes FROM Calls Where ContactID=17";
    QTest::newRow("back quotes") << "SELECT * FROM `qryRep1A`"
                                 << "SELECT * FROM \"qryRep1A\"";
    // A double quote inside a bracketed name is doubled, so the double-quoted identifier still
    // holds one quote character.
    QTest::newRow("double quote inside a bracketed name") << "SELECT [Odd\"Name] FROM t"
                                                          << "SELECT \"Odd\"\"Name\" FROM t";
    // Text between single quotes is copied as is, so brackets, back quotes and doubled quotes
    // inside a literal are never read as quoting.
    QTest::newRow("brackets inside a literal") << "select * from contacts where City like '[Ab]%'"
                                               << "select * from contacts where City like '[Ab]%'";
    QTest::newRow("back quote inside a literal") << "select * from contacts where City like 'a`b%'"
                                                 << "select * from contacts where City like 'a`b%'";
    QTest::newRow("doubled quote in a literal") << "select * from contacts where LastName like 'O''Brien%'"
                                                << "select * from contacts where LastName like 'O''Brien%'";
    QTest::newRow("DISTINCTROW inside a literal stays") << "SELECT 'DISTINCTROW [x]'"
                                                        << "SELECT 'DISTINCTROW [x]'";
    // `DISTINCTROW` is removed only as a whole word: `DISTINCTROWS` is another word and stays,
    // while the lower-case form in the next row goes.
    QTest::newRow("longer word is not DISTINCTROW") << "SELECT DISTINCTROWS FROM t"
                                                    << "SELECT DISTINCTROWS FROM t";
    QTest::newRow("lower-case distinctrow") << "select distinctrow * from t"
                                            << "select * from t";
    // A double-quoted Jet string becomes a single-quoted literal with its apostrophe doubled:
    // "it's" turns into 'it''s'.
    QTest::newRow("double-quoted Jet string") << "SELECT * FROM t WHERE a = \"it's\""
                                              << "SELECT * FROM t WHERE a = 'it''s'";
    // Only the closing semicolon and the blanks after it are removed; the semicolon inside 'a;b'
    // is literal text.
    QTest::newRow("semicolon inside a literal stays") << "SELECT 'a;b';  "
                                                      << "SELECT 'a;b'";
    // The quote count is odd here, so translation does not try to repair the text; the store
    // reports the error when it runs.
    QTest::newRow("unterminated literal left for the store") << "select * from contacts where City like 'O'Brien%'"
                                                             << "select * from contacts where City like 'O'Brien%'";
    QTest::newRow("non-ASCII names and literals") << "SELECT [Straße] FROM [Ånge] WHERE x like 'ÅNG%'"
                                                  << "SELECT \"Straße\" FROM \"Ånge\" WHERE x like 'ÅNG%'";
}

// The server's dialect: names take the catalog's spelling, `like` folds every alphabet and has no
// escape character, doubled quotes and wildcards pass unchanged.
void TestJetSql::serverTranslation_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<bool>("icu");
    QTest::addColumn<QString>("postgres");

    // Template for the ICU form of an operand, where %1 is the operand text. Rows with `icu` true
    // expect both sides of `LIKE` wrapped this way, and rows with false expect plain
    // `lower((x)::text)`.
    const QString icuLower = "lower((%1)::text COLLATE \"und-x-icu\")";
    // Names are matched without regard to case and replaced by the catalog's spelling: `[contact
    // types]` becomes "Contact Types" and `contacttype` becomes "ContactType".
    QTest::newRow("contact types query")
        << "SELECT DISTINCTROW [Contact Types].* FROM [contact types] ORDER BY [Contact Types].contacttype;" << true
        << "SELECT \"Contact Types\".* FROM \"Contact Types\" ORDER BY \"Contact Types\".\"ContactType\"";
    QTest::newRow("bare names any case") << "Select contactid,CallDate FROM calls Where ContactID=17" << true
                                         << "Select \"ContactID\",\"CallDate\" FROM \"Calls\" Where \"ContactID\"=17";
    // `upper`, `x` and the alias `k` are not in the catalog and stay bare. `City` is in it, so it
    // is quoted even as an alias name, and the back-quoted view takes the catalog spelling.
    QTest::newRow("unknown names and functions stay")
        << "SELECT upper(x) AS City FROM `qryRep1A` k" << true << "SELECT upper(x) AS \"City\" FROM \"qryRep1A\" k";
    // Each `like` becomes a `LIKE` between two lowered operands, followed by `ESCAPE ''`, so `_`
    // and `%` stay wildcards. The pattern 'O''Br_en%' passes with its doubled quote unchanged.
    QTest::newRow("search word with a doubled quote")
        << "select * from contacts where LastName like 'O''Br_en%' or City like 'Å%'" << true
        << "select * from \"Contacts\" where " + icuLower.arg("\"LastName\"") + " LIKE " + icuLower.arg("'O''Br_en%'") +
               " ESCAPE '' or " + icuLower.arg("\"City\"") + " LIKE " + icuLower.arg("'Å%'") + " ESCAPE ''";
    // `NOT LIKE` becomes `NOT` before the lowered comparison. The qualifier `c` stays bare, a
    // bound `?` is lowered like any operand, and the text's own `ESCAPE '!'` replaces the empty
    // one.
    QTest::newRow("qualified name, NOT, bound value, own escape")
        << "SELECT 1 FROM contacts c WHERE c.City NOT LIKE ? ESCAPE '!'" << false
        << "SELECT 1 FROM \"Contacts\" c WHERE NOT lower((c.\"City\")::text) LIKE lower((?)::text) ESCAPE '!'";
    QTest::newRow("table before a column list") << "INSERT INTO contacts (firstname) VALUES ('A')" << true
                                                << "INSERT INTO \"Contacts\" (\"FirstName\") VALUES ('A')";
    QTest::newRow("like inside a literal stays")
        << "SELECT 'a like b' FROM contacts" << true << "SELECT 'a like b' FROM \"Contacts\"";
    // The odd quote ends the literal at 'O', so the lowered right operand is just 'O' and the
    // leftover `Brien%'` follows `ESCAPE ''` unchanged.
    QTest::newRow("unterminated literal left for the store")
        << "select * from contacts where City like 'O'Brien%'" << false
        << "select * from \"Contacts\" where lower((\"City\")::text) LIKE lower(('O')::text) ESCAPE ''Brien%'";
}

void TestJetSql::serverTranslation()
{
    QFETCH(QString, jet);
    QFETCH(bool, icu);
    QFETCH(QString, postgres);
    // The keys are lower-case spellings and the values are the catalog's spellings; translation
    // looks up each bare or quoted name here.
    const QHash<QString, QString> names = {{"contacts", "Contacts"},           {"calls", "Calls"},
                                           {"contact types", "Contact Types"}, {"contactid", "ContactID"},
                                           {"calldate", "CallDate"},           {"contacttype", "ContactType"},
                                           {"lastname", "LastName"},           {"city", "City"},
                                           {"firstname", "FirstName"},         {"qryrep1a", "qryRep1A"}};
    QCOMPARE(JetSql::toPostgres(jet, names, icu), postgres);
}

void TestJetSql::translation()
{
    QFETCH(QString, jet);
    QFETCH(QString, sqlite);
    // Only the SQLite translation is compared here; the server form is checked in
    // `serverTranslation`.
    QCOMPARE(JetSql::toSqlite(jet), sqlite);
}

void TestJetSql::singleTable_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("qualifier");

    // `qualifier` is what the select list uses to refer to the table: the alias when one is given,
    // else the table name.
    QTest::newRow("calls query") << "Select ContactID,CallDate,CallTime,Subject,Notes FROM Calls Where ContactID=17"
                                 << true << "Calls"
                                 << "Calls";
    QTest::newRow("contact types query")
        << "SELECT DISTINCTROW [Contact Types].* FROM [Contact Types] ORDER BY [Contact Types].ContactType;" << true
        << "Contact Types"
        << "Contact Types";
    QTest::newRow("search query") << "select * from contacts where FirstName like 'x%' or City like 'x%'" << true
                                  << "contacts"
                                  << "contacts";
    QTest::newRow("alias") << "SELECT c.* FROM Contacts AS c WHERE c.City = 'x'" << true << "Contacts"
                           << "c";
    QTest::newRow("bare alias") << "SELECT k.Subject FROM Calls k ORDER BY k.CallDate" << true << "Calls"
                                << "k";
    // Only the outer `FROM` counts: the two tables in the subquery do not make the outer query
    // multi-table.
    QTest::newRow("subquery in the condition")
        << "SELECT * FROM Calls WHERE ContactID IN (SELECT ContactID FROM Contacts, Calls)" << true << "Calls"
        << "Calls";
    // Each row from here on expects no result: a join, a comma list, grouping, `DISTINCT`,
    // `UNION`, a table function and a statement that is not a `SELECT`.
    QTest::newRow("join") << "SELECT * FROM Calls JOIN Contacts ON Calls.ContactID = Contacts.ContactID" << false << ""
                          << "";
    QTest::newRow("two tables") << "SELECT * FROM Calls, Contacts" << false << ""
                                << "";
    QTest::newRow("grouping") << "SELECT ContactID FROM Calls GROUP BY ContactID" << false << ""
                              << "";
    QTest::newRow("distinct") << "SELECT DISTINCT City FROM Contacts" << false << ""
                              << "";
    QTest::newRow("union") << "SELECT City FROM Contacts UNION SELECT Subject FROM Calls" << false << ""
                           << "";
    QTest::newRow("table function") << "SELECT * FROM pragma_table_info('Calls')" << false << ""
                                    << "";
    QTest::newRow("not a select") << "DELETE FROM Calls" << false << ""
                                  << "";
}

void TestJetSql::singleTable()
{
    QFETCH(QString, jet);
    QFETCH(bool, single);
    QFETCH(QString, table);
    QFETCH(QString, qualifier);
    // `singleTableOf` reads translated text, so `DISTINCTROW` and the brackets are already gone
    // when it looks.
    const QString sqlite = JetSql::toSqlite(jet);
    const auto found = JetSql::singleTableOf(sqlite);
    QCOMPARE(found.has_value(), single);
    if (single) {
        QCOMPARE(found->table, table);
        QCOMPARE(found->qualifier, qualifier);
        // `selectListStart` is an offset into the translated text. The text before it, trimmed,
        // must be the `SELECT` keyword alone in any case, so the offset falls after the keyword
        // and before the first select-list item.
        QVERIFY(sqlite.left(found->selectListStart).trimmed().compare("SELECT", Qt::CaseInsensitive) == 0);
    }
}

void TestJetSql::tableSource_data()
{
    QTest::addColumn<QString>("source");
    // `table` holds the expected name; an empty value means the source counts as SQL text, so
    // `tableNameOf` must return no value.
    QTest::addColumn<QString>("table");  // empty: SQL text

    QTest::newRow("plain") << "Contacts"
                           << "Contacts";
    QTest::newRow("brackets") << "[Contact Types]"
                              << "Contact Types";
    QTest::newRow("back quotes") << "`Calls`"
                                 << "Calls";
    // A blank alone does not make text SQL: unbracketed "Contact Types" still comes back as a
    // table name.
    QTest::newRow("blank in the name") << "Contact Types"
                                       << "Contact Types";
    QTest::newRow("select") << "select * from contacts"
                            << "";
    QTest::newRow("shape") << "SHAPE {SELECT * FROM x} AS a"
                           << "";
}

void TestJetSql::tableSource()
{
    QFETCH(QString, source);
    QFETCH(QString, table);
    const auto found = JetSql::tableNameOf(source);
    // Checks the presence first, then the name only when one was returned.
    QCOMPARE(found.has_value(), !table.isEmpty());
    if (found)
        QCOMPARE(*found, table);
}

// The program's own texts run unchanged from its point of view.
void TestJetSql::translatedTextsRun()
{
    // TempDatabase provides the schema with the "Contact Types" table and the `qryRep1A` view used
    // below.
    TempDatabase db;
    db.exec("INSERT INTO \"Contact Types\" (ContactType) VALUES ('b'), ('A'), ('c')");
    ConnectionPtr connection = db.open();
    // Jet text goes straight to `execute`. Column 1 is ContactType, and the result A, b, c shows
    // that `ORDER BY` compares without regard to letter case.
    QSqlQuery query = connection->execute(
        "SELECT DISTINCTROW [Contact Types].* FROM [Contact Types] ORDER BY [Contact Types].ContactType;");
    QStringList names;
    while (query.next())
        names.append(query.value(1).toString());
    QCOMPARE(names, QStringList({"A", "b", "c"}));  // sorted without regard to letter case, as before

    // The back-quoted view name must reach the store as a quoted identifier; the view yields a
    // zero count here.
    query = connection->execute("SELECT count(*) FROM `qryRep1A`");
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 0);
}

void TestJetSql::unicodeLike_data()
{
    // Each row runs the connection's `like` on bound values, so neither side goes through SQL
    // translation.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("pattern");
    QTest::addColumn<QString>("escape");     // empty: no ESCAPE clause
    QTest::addColumn<QVariant>("expected");  // 1, 0 or null

    const QVariant yes(1), no(0), null;
    QTest::newRow("non-ASCII prefix, other case") << QVariant("ångström") << QVariant("ÅNG%") << "" << yes;
    QTest::newRow("diaeresis, other case") << QVariant("Zoë") << QVariant("ZOË") << "" << yes;
    // U+0308 is a combining diaeresis: "Zoe" plus the mark matches ZOË, so the two spellings are
    // compared as equal.
    QTest::newRow("decomposed spelling") << QVariant(QString("Zoe\u0308")) << QVariant("ZOË") << "" << yes;
    // `_` counts characters, not bytes: "Zoë" has 3 characters, so zo_ matches, while zo__ needs 4
    // and fails.
    QTest::newRow("_ is one character, not one byte") << QVariant("Zoë") << QVariant("zo_") << "" << yes;
    QTest::newRow("_ does not eat two characters") << QVariant("Zoë") << QVariant("zo__") << "" << no;
    QTest::newRow("ASCII prefix") << QVariant("Smith") << QVariant("sm%") << "" << yes;
    QTest::newRow("prefix only") << QVariant("Aberdeen") << QVariant("deen%") << "" << no;
    QTest::newRow("% inside") << QVariant("Élodie Marchand") << QVariant("é%march%") << "" << yes;
    QTest::newRow("doubled quote matched") << QVariant("O'Brien") << QVariant("o'b%") << "" << yes;
    // Blanks in the pattern are significant: " ab%" needs a leading blank in the value.
    QTest::newRow("leading blank kept") << QVariant("ab") << QVariant(" ab%") << "" << no;
    QTest::newRow("leading blank matched") << QVariant(" abc") << QVariant(" ab%") << "" << yes;
    QTest::newRow("% matches nothing") << QVariant("") << QVariant("%") << "" << yes;
    // With the escape "\" the `%` is literal, so 100\% matches exactly "100%" and not "1000".
    QTest::newRow("escaped %") << QVariant("100%") << QVariant("100\\%") << "\\" << yes;
    QTest::newRow("escaped % is literal") << QVariant("1000") << QVariant("100\\%") << "\\" << no;
    QTest::newRow("backtracking") << QVariant("aXbXc") << QVariant("a%b%c") << "" << yes;
    // A null on either side gives a null result, not 0.
    QTest::newRow("null value") << QVariant() << QVariant("a%") << "" << null;
    QTest::newRow("null pattern") << QVariant("a") << QVariant() << "" << null;
    // A number is compared through its text: 1234 reads as "1234", which matches 12%.
    QTest::newRow("number value") << QVariant(qlonglong(1234)) << QVariant("12%") << "" << yes;
    // An ASCII pattern reads only the value's first bytes, unless one of them is not ASCII.
    QTest::newRow("ASCII prefix of a long value")
        << QVariant("Abc" + QString(5000, 'x')) << QVariant("aB%") << "" << yes;
    QTest::newRow("ASCII prefix, non-ASCII later") << QVariant("Smith Ångström") << QVariant("SMI%") << "" << yes;
    // An accented letter in the value does not satisfy the plain letter at the end of an ASCII
    // prefix.
    QTest::newRow("accent joins the prefix's last letter")
        << QVariant(QString("Céline")) << QVariant("ce%") << "" << no;
    QTest::newRow("_ takes a letter and its accent") << QVariant(QString("Aé")) << QVariant("a_") << "" << yes;
    QTest::newRow("Kelvin sign folds to k") << QVariant(QString("Kelvin")) << QVariant("ke%") << "" << yes;
    // A value of 2 characters cannot match a 3-letter prefix, so the result is 0, not a match on
    // the shorter part.
    QTest::newRow("ASCII value shorter than the prefix") << QVariant("Sm") << QVariant("smi%") << "" << no;
    // "!%" is a literal percent sign and the final `%` matches the rest, so "5% off" matches.
    QTest::newRow("ASCII escape before closing %") << QVariant("5% off") << QVariant("5!%%") << "!" << yes;
}

void TestJetSql::unicodeLike()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, pattern);
    QFETCH(QString, escape);
    QFETCH(QVariant, expected);
    TempDatabase db;
    ConnectionPtr connection = db.open();
    // An empty `escape` column selects the two-argument form; otherwise the escape is bound as the
    // third argument.
    QSqlQuery query = escape.isEmpty() ? connection->execute("SELECT ? like ?", {value, pattern})
                                       : connection->execute("SELECT ? like ? ESCAPE ?", {value, pattern, escape});
    QVERIFY(query.next());
    // Nullness is compared first; the number is compared only when a 1 or 0 is expected.
    QCOMPARE(query.value(0).isNull(), expected.isNull());
    if (!expected.isNull())
        QCOMPARE(query.value(0).toInt(), expected.toInt());
}

void TestJetSql::unicodeUpperLower()
{
    TempDatabase db;
    ConnectionPtr connection = db.open();
    // `upper` and `lower` fold non-ASCII letters; NULL passes through as null and the number 12
    // comes back as the text "12".
    QSqlQuery query = connection->execute("SELECT upper('ångström zoë'), lower('ÉLODIE'), upper(NULL), upper(12)");
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("ÅNGSTRÖM ZOË"));
    QCOMPARE(query.value(1).toString(), QString("élodie"));
    QVERIFY(query.value(2).isNull());
    QCOMPARE(query.value(3).toString(), QString("12"));

    QString description;
    // An escape of more than one character is refused as a syntax error, and the description names
    // `ESCAPE`.
    QCOMPARE(dataErrorOf([&] { connection->execute("SELECT 'a' like 'a' ESCAPE 'xy'"); }, &description),
             DataErrors::SyntaxError);
    QVERIFY2(description.contains("ESCAPE"), qPrintable(description));
}

QTEST_GUILESS_MAIN(TestJetSql)
#include "tst_jet_sql.moc"
