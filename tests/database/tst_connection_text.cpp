/*
 * Checks how connection texts are built and read. Access1 turns a database path, the program
 * folder or a chosen server into a provider text. Connection::open parses such texts back into a
 * provider, a shape flag and a path. PostgresBackend::parseAddress splits a server address into
 * its parts. Each data function feeds rows to the slot of the same name, and errors are caught
 * through dataErrorOf and compared as DataErrors codes, with 0 for success. Access1 keeps the
 * program folder and the server as shared state, so cleanup resets the folder after every test and
 * serverTakesOverTheDefaultOnly clears the server itself.
 */
#include "data/DataTestSupport.h"
#include "data/postgres/PostgresBackend.h"

#include <QCoreApplication>
#include <QTest>

// Every expected text is one of these two prefixes, then the path exactly as given, then kEnd; the
// tests build it by plain concatenation, so any quoting or escaping of the path would fail them.
static const QString kJet = "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=";
static const QString kAce = "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=";
static const QString kEnd = ";Persist Security Info=False";

class TestConnectionText : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function, so a folder set by one test never leaks into the next; an
    // empty string restores the fallback to the application's folder that defaultLocation checks.
    void cleanup() { Access1::setProgramFolder(QString()); }
    void buildFromPath_data();
    void buildFromPath();
    void defaultLocation();
    void missingDatabase();
    void openTexts_data();
    void openTexts();
    void serverAddress_data();
    void serverAddress();
    void serverTakesOverTheDefaultOnly();
    void folderNamesLikeKeys_data();
    void folderNamesLikeKeys();
};

// The rows pin the provider choice: only a path whose last five characters are accdb, in any case,
// gets the ACE prefix, with no dot needed and no trimming, so "ccdb" (too short) and "accdb "
// (trailing blank) fall back to Jet.
void TestConnectionText::buildFromPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("provider");

    QTest::newRow("mdb") << "C:\\Apps\\Tel\\Contacts.mdb" << kJet;
    QTest::newRow("MDB upper case") << "C:\\Apps\\Tel\\CONTACTS.MDB" << kJet;
    QTest::newRow("blanks stay unquoted") << "/home/ann/My Programs/Tel/Contacts.mdb" << kJet;
    QTest::newRow("accdb") << "/data/Contacts.accdb" << kAce;
    QTest::newRow("ACCDB") << "/data/Contacts.ACCDB" << kAce;
    QTest::newRow("AcCdB") << "/data/Contacts.AcCdB" << kAce;
    QTest::newRow("accdb with a trailing blank") << "/data/Contacts.accdb " << kJet;
    QTest::newRow("five characters, accdb") << "accdb" << kAce;
    QTest::newRow("five characters, ACCDB") << "ACCDB" << kAce;
    QTest::newRow("four characters compared whole") << "ccdb" << kJet;
    QTest::newRow("one character") << "a" << kJet;
    QTest::newRow("name ending in accdb without a dot") << "/data/xaccdb" << kAce;
}

void TestConnectionText::buildFromPath()
{
    QFETCH(QString, path);
    QFETCH(QString, provider);
    QCOMPARE(Access1::BuildConnectionString(path), provider + path + kEnd);
    // The second argument makes no difference to the text.
    QCOMPARE(Access1::BuildConnectionString(path, "ignored"), provider + path + kEnd);
}

void TestConnectionText::defaultLocation()
{
    // With no folder set, the program folder is the executable's folder and the default database
    // is Contacts.mdb inside it.
    QCOMPARE(Access1::programFolder(), QCoreApplication::applicationDirPath());
    QCOMPARE(Access1::BuildConnectionString(), kJet + QCoreApplication::applicationDirPath() + "/Contacts.mdb" + kEnd);

    // A folder with blanks goes into the text unquoted, and passing two empty strings gives the
    // same text as passing nothing.
    Access1::setProgramFolder("/opt/My Apps/Tel");
    QCOMPARE(Access1::defaultDatabasePath(), QString("/opt/My Apps/Tel/Contacts.mdb"));
    QCOMPARE(Access1::BuildConnectionString(QString(), QString()),
             QString("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/My Apps/Tel/Contacts.mdb;"
                     "Persist Security Info=False"));

    // Setting an empty folder again returns to the fallback, which is the same step cleanup relies
    // on.
    Access1::setProgramFolder(QString());
    QCOMPARE(Access1::programFolder(), QCoreApplication::applicationDirPath());
}

void TestConnectionText::missingDatabase()
{
    // The folder is set before it exists and is empty when OpenConnection runs, so opening must
    // fail with FileNotFound and name the full default path in its description. The built text
    // must still point at that path, and the folder must stay empty, so a failed open creates no
    // database.
    QTemporaryDir dir;
    Access1::setProgramFolder(dir.path() + "/with blank");
    QDir(dir.path()).mkdir("with blank");
    QString description;
    QCOMPARE(dataErrorOf([] { Access1::OpenConnection(); }, &description), DataErrors::FileNotFound);
    QVERIFY2(description.contains(dir.path() + "/with blank/Contacts.mdb"), qPrintable(description));
    QCOMPARE(Access1::BuildConnectionString(), kJet + dir.path() + "/with blank/Contacts.mdb" + kEnd);
    QVERIFY(folderListing(dir.path() + "/with blank").isEmpty());  // nothing created
}

void TestConnectionText::openTexts_data()
{
    QTest::addColumn<QString>("text");  // %1 stands for the database path
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<bool>("shape");

    // A zero error means the open succeeds. provider is what the connection reports, in the text's
    // own case. shape is true only for the MSDataShape form, whose real provider comes from DATA
    // PROVIDER. The last four rows must fail with BadConnectionText.
    QTest::newRow("Jet text") << kJet + "%1" + kEnd << 0 << "Microsoft.Jet.OLEDB.4.0" << false;
    QTest::newRow("ACE text") << kAce + "%1" + kEnd << 0 << "Microsoft.ACE.OLEDB.12.0" << false;
    QTest::newRow("keys and provider in lower case")
        << "provider=microsoft.jet.oledb.4.0;data source=%1;persist security info=false" << 0
        << "microsoft.jet.oledb.4.0" << false;
    QTest::newRow("report connection")
        << "PROVIDER=MSDataShape;DATA PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False" << 0
        << "Microsoft.Jet.OLEDB.4.0" << true;
    QTest::newRow("design-time report text, trailing semicolon")
        << "PROVIDER=MSDataShape;DATA PROVIDER=MICROSOFT.JET.OLEDB.4.0;Data Source=%1;Persist Security Info=False;" << 0
        << "MICROSOFT.JET.OLEDB.4.0" << true;
    QTest::newRow("quoted data source") << "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=\"%1\"" << 0
                                        << "Microsoft.ACE.OLEDB.12.0" << false;
    QTest::newRow("unknown provider") << "Provider=SQLOLEDB;Data Source=%1" << DataErrors::BadConnectionText << ""
                                      << false;
    QTest::newRow("shape without data provider")
        << "PROVIDER=MSDataShape;Data Source=%1" << DataErrors::BadConnectionText << "" << false;
    QTest::newRow("no provider") << "Data Source=%1" << DataErrors::BadConnectionText << "" << false;
    // Chopping the twelve characters of "Data Source=" leaves only the Jet provider key, with no
    // source at all.
    QTest::newRow("no data source") << kJet.chopped(12) << DataErrors::BadConnectionText << "" << false;
}

void TestConnectionText::openTexts()
{
    QFETCH(QString, text);
    QFETCH(int, error);
    QFETCH(QString, provider);
    QFETCH(bool, shape);
    TempDatabase db;
    // The database is moved into a folder named "a b;c", so the path holds a blank and a
    // semicolon; databasePath must still come back whole, which rules out cutting Data Source at
    // the first semicolon.
    QDir(db.folder()).mkdir("a b;c");
    const QString path = db.folder() + "/a b;c/Contacts.mdb";  // a blank and a semicolon in the folder
    QVERIFY(QFile::rename(db.path(), path));

    Connection connection;
    QString description;
    // Rows without %1, such as the no-data-source text, are used as they stand.
    const QString full = text.contains("%1") ? text.arg(path) : text;
    QCOMPARE(dataErrorOf([&] { connection.open(full); }, &description), error);
    // A failed open must leave a non-empty description and a closed connection; the checks below
    // apply only to successful opens.
    if (error) {
        QVERIFY(!description.isEmpty());
        QCOMPARE(connection.state(), int(Connection::adStateClosed));
        return;
    }
    QCOMPARE(connection.state(), int(Connection::adStateOpen));
    QCOMPARE(connection.provider(), provider);
    QCOMPARE(connection.isShape(), shape);
    QCOMPARE(connection.databasePath(), path);
}

// Port -1 marks an address that gave no port. The address's own options keep their order and every
// value is single-quoted, with the program tag and the bounded-wait keys appended after them. The
// desk7 row shows that a key the address already gave (application_name, connect_timeout) replaces
// the default instead of appearing twice.
void TestConnectionText::serverAddress_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QStringList>("parts");  // host, port, database, user, password, options
    QTest::addColumn<int>("error");

    // Every value quoted; the program's name and bounded waits added unless the address gave its own.
    const QString tag = "application_name='" + PostgresBackend::processTag() + "'";
    const QString bounded = "connect_timeout='10';keepalives='1';keepalives_idle='15';keepalives_interval='5';"
                            "keepalives_count='3';tcp_user_timeout='30000'";
    const QString added = tag + ";" + bounded;
    QTest::newRow("everything in its place")
        << "postgresql://ann@db.office:5433/contacts?sslmode=require"
        << QStringList{"db.office", "5433", "contacts", "ann", "", "sslmode='require';" + added} << 0;
    // Query values are percent-decoded, so %2F becomes '/' and the host and port can come from
    // options instead of the authority.
    QTest::newRow("socket folder and port as options")
        << "postgresql:///contacts?host=%2Fvar%2Frun%2Fpg&port=6000"
        << QStringList{"/var/run/pg", "6000", "contacts", "", "", added} << 0;
    QTest::newRow("short scheme, no port, own application name")
        << "postgres://bo@host/db?application_name=desk7&connect_timeout=5"
        << QStringList{"host",
                       "-1",
                       "db",
                       "bo",
                       "",
                       "application_name='desk7';connect_timeout='5';keepalives='1';keepalives_idle='15';"
                       "keepalives_interval='5';keepalives_count='3';tcp_user_timeout='30000'"}
        << 0;
    QTest::newRow("service file entry") << "postgresql:///?service=office"
                                        << QStringList{"", "-1", "", "", "", "service='office';" + added} << 0;
    QTest::newRow("other scheme") << "mysql://ann@db/contacts" << QStringList{} << DataErrors::BadConnectionText;
    // A single quote inside a value is escaped with a backslash within the quoted value.
    QTest::newRow("option with blanks and quotes, quoted")
        << "postgresql://ann@db/contacts?options=-c%20x%3D'1'"
        << QStringList{"db", "-1", "contacts", "ann", "", "options='-c x=\\'1\\'';" + added} << 0;
    // The decoded %3B is a semicolon, the separator between options, and such an address is
    // rejected instead of quoted.
    QTest::newRow("option with a semicolon")
        << "postgresql://ann@db/contacts?options=a%3Bb" << QStringList{} << DataErrors::BadConnectionText;
}

void TestConnectionText::serverAddress()
{
    QFETCH(QString, uri);
    QFETCH(QStringList, parts);
    QFETCH(int, error);
    PostgresBackend::Address address;
    QCOMPARE(dataErrorOf([&] { address = PostgresBackend::parseAddress(uri); }), error);
    if (error)
        return;
    // Comparing all six fields as one list shows every field of a wrong parse in a single failure
    // message.
    QCOMPARE((QStringList{address.host, QString::number(address.port), address.database, address.user, address.password,
                          address.options}),
             parts);
}

// With a server chosen, the program's own texts (no path given) name it; a path given still names
// that file, and no server leaves every text as it was.
void TestConnectionText::serverTakesOverTheDefaultOnly()
{
    const QString server = "postgresql://ann@db.office/contacts";
    Access1::setServer(server);
    const QString chosen = Access1::BuildConnectionString();
    const QString file = Access1::BuildConnectionString("/data/Contacts.mdb");
    // The server is cleared before any QCOMPARE. cleanup resets only the program folder, and a
    // failed comparison returns early, which would otherwise leave the server set for later tests.
    Access1::setServer(QString());
    // With a server set, the default text carries the server address in place of the file path,
    // still wrapped in the Jet prefix and kEnd.
    QCOMPARE(chosen, kJet + server + kEnd);
    QCOMPARE(file, kJet + "/data/Contacts.mdb" + kEnd);
    QCOMPARE(Access1::BuildConnectionString(), kJet + Access1::defaultDatabasePath() + kEnd);
}

// Folder names shaped like key=value pieces, so a parser that splits the text at semicolons or
// equals signs would take part of the path for a key.
void TestConnectionText::folderNamesLikeKeys_data()
{
    QTest::addColumn<QString>("folder");

    QTest::newRow("semicolon then equals") << "a;b=c";
    QTest::newRow("two pieces with equals") << "a;b=c;d=e";
    QTest::newRow("equals before the semicolon") << "k=v;w";
    QTest::newRow("a key-like word with a slash later") << "x;Source=1";
}

void TestConnectionText::folderNamesLikeKeys()
{
    QFETCH(QString, folder);
    TempDatabase db;
    // mkpath creates the odd folder with an inner folder below it; the full path must survive
    // OpenConnection's build and parse unchanged.
    QVERIFY(QDir(db.folder()).mkpath(folder + "/inner"));
    const QString path = db.folder() + "/" + folder + "/inner/Contacts.mdb";
    QVERIFY(QFile::rename(db.path(), path));

    Access1::setProgramFolder(db.folder() + "/" + folder + "/inner");
    ConnectionPtr connection = Access1::OpenConnection();
    QCOMPARE(connection->databasePath(), path);
    QCOMPARE(connection->state(), int(Connection::adStateOpen));
}

QTEST_GUILESS_MAIN(TestConnectionText)
#include "tst_connection_text.moc"
