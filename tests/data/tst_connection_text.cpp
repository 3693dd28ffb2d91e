/*
 * Tests how Access1 builds connection texts from a database path or the program folder, and how
 * Connection reads such texts back into a provider, a shape flag and a database path. Parsing must
 * accept keys in any case, quotes and a trailing semicolon, and must keep a path whole even when
 * folder names hold blanks, semicolons or equals signs. cleanup clears the program folder after
 * every test, so a folder set by one test never leaks into the next.
 */
#include "DataTestSupport.h"

#include <QCoreApplication>
#include <QTest>

// Every built text is made of three pieces: the provider and key before the path, and the fixed
// ending after it.
static const QString kJet = "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=";
static const QString kAce = "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=";
static const QString kEnd = ";Persist Security Info=False";

class TestConnectionText : public QObject {
    Q_OBJECT

private slots:
    // An empty folder resets to the default, which defaultLocation shows is the application's own
    // folder.
    void cleanup() { Access1::setProgramFolder(QString()); }
    void buildFromPath_data();
    void buildFromPath();
    void defaultLocation();
    void missingDatabase();
    void openTexts_data();
    void openTexts();
    void folderNamesLikeKeys_data();
    void folderNamesLikeKeys();
};

void TestConnectionText::buildFromPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("provider");

    QTest::newRow("mdb") << "C:\\Apps\\Tel\\Contacts.mdb" << kJet;
    QTest::newRow("MDB upper case") << "C:\\Apps\\Tel\\CONTACTS.MDB" << kJet;
    QTest::newRow("blanks stay unquoted") << "/home/ann/My Programs/Tel/Contacts.mdb" << kJet;
    // Only a path ending in accdb, in any case, gets the second provider.
    QTest::newRow("accdb") << "/data/Contacts.accdb" << kAce;
    QTest::newRow("ACCDB") << "/data/Contacts.ACCDB" << kAce;
    QTest::newRow("AcCdB") << "/data/Contacts.AcCdB" << kAce;
    // The trailing blank means the path no longer ends in accdb, so it gets the Jet provider.
    QTest::newRow("accdb with a trailing blank") << "/data/Contacts.accdb " << kJet;
    // A path of exactly five characters is compared as a whole.
    QTest::newRow("five characters, accdb") << "accdb" << kAce;
    QTest::newRow("five characters, ACCDB") << "ACCDB" << kAce;
    // Four characters cannot hold accdb, so ccdb gets the first provider.
    QTest::newRow("four characters compared whole") << "ccdb" << kJet;
    QTest::newRow("one character") << "a" << kJet;
    // The check looks at the last five characters, not at an extension after a dot.
    QTest::newRow("name ending in accdb without a dot") << "/data/xaccdb" << kAce;
}

void TestConnectionText::buildFromPath()
{
    QFETCH(QString, path);
    QFETCH(QString, provider);
    QCOMPARE(Access1::BuildConnectionString(path), provider + path + kEnd);
    // A second argument does not change the text.
    QCOMPARE(Access1::BuildConnectionString(path, "ignored"), provider + path + kEnd);
}

void TestConnectionText::defaultLocation()
{
    QCOMPARE(Access1::programFolder(), QCoreApplication::applicationDirPath());
    QCOMPARE(Access1::BuildConnectionString(), kJet + QCoreApplication::applicationDirPath() + "/Contacts.mdb" + kEnd);

    Access1::setProgramFolder("/opt/My Apps/Tel");
    QCOMPARE(Access1::defaultDatabasePath(), QString("/opt/My Apps/Tel/Contacts.mdb"));
    // An empty path and an empty second argument fall back to the default path in the program
    // folder.
    QCOMPARE(Access1::BuildConnectionString(QString(), QString()),
             QString("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/My Apps/Tel/Contacts.mdb;"
                     "Persist Security Info=False"));

    Access1::setProgramFolder(QString());
    QCOMPARE(Access1::programFolder(), QCoreApplication::applicationDirPath());
}

void TestConnectionText::missingDatabase()
{
    QTemporaryDir dir;
    Access1::setProgramFolder(dir.path() + "/with blank");
    QDir(dir.path()).mkdir("with blank");
    QString description;
    // The folder exists but holds no Contacts.mdb.
    QCOMPARE(dataErrorOf([] { Access1::OpenConnection(); }, &description), DataErrors::FileNotFound);
    QVERIFY2(description.contains(dir.path() + "/with blank/Contacts.mdb"), qPrintable(description));
    QCOMPARE(Access1::BuildConnectionString(), kJet + dir.path() + "/with blank/Contacts.mdb" + kEnd);
    // The failed open must not create the file or anything else.
    QVERIFY(folderListing(dir.path() + "/with blank").isEmpty());  // nothing created
}

void TestConnectionText::openTexts_data()
{
    QTest::addColumn<QString>("text");  // %1 stands for the database path
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<bool>("shape");

    QTest::newRow("Jet text") << kJet + "%1" + kEnd << 0 << "Microsoft.Jet.OLEDB.4.0" << false;
    QTest::newRow("ACE text") << kAce + "%1" + kEnd << 0 << "Microsoft.ACE.OLEDB.12.0" << false;
    QTest::newRow("keys and provider in lower case")
        << "provider=microsoft.jet.oledb.4.0;data source=%1;persist security info=false" << 0
        << "microsoft.jet.oledb.4.0" << false;
    // For shape texts, the provider reported is the DATA PROVIDER value and isShape is true.
    QTest::newRow("report connection")
        << "PROVIDER=MSDataShape;DATA PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False" << 0
        << "Microsoft.Jet.OLEDB.4.0" << true;
    QTest::newRow("design-time report text, trailing semicolon")
        << "PROVIDER=MSDataShape;DATA PROVIDER=MICROSOFT.JET.OLEDB.4.0;Data Source=%1;Persist Security Info=False;" << 0
        << "MICROSOFT.JET.OLEDB.4.0" << true;
    QTest::newRow("quoted data source") << "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=\"%1\"" << 0
                                        << "Microsoft.ACE.OLEDB.12.0" << false;
    // SQLOLEDB is not one of the accepted providers.
    QTest::newRow("unknown provider") << "Provider=SQLOLEDB;Data Source=%1" << DataErrors::BadConnectionText << ""
                                      << false;
    QTest::newRow("shape without data provider")
        << "PROVIDER=MSDataShape;Data Source=%1" << DataErrors::BadConnectionText << "" << false;
    QTest::newRow("no provider") << "Data Source=%1" << DataErrors::BadConnectionText << "" << false;
    // chopped(12) cuts "Data Source=" off the end, leaving "PROVIDER=Microsoft.Jet.OLEDB.4.0;".
    QTest::newRow("no data source") << kJet.chopped(12) << DataErrors::BadConnectionText << "" << false;
}

void TestConnectionText::openTexts()
{
    QFETCH(QString, text);
    QFETCH(int, error);
    QFETCH(QString, provider);
    QFETCH(bool, shape);
    TempDatabase db;
    QDir(db.folder()).mkdir("a b;c");
    // The semicolon would end the value if the text were split at every semicolon.
    const QString path = db.folder() + "/a b;c/Contacts.mdb";  // a blank and a semicolon in the folder
    QVERIFY(QFile::rename(db.path(), path));

    Connection connection;
    QString description;
    // Rows without %1 are used as they are, since arg warns when it finds no marker.
    const QString full = text.contains("%1") ? text.arg(path) : text;
    QCOMPARE(dataErrorOf([&] { connection.open(full); }, &description), error);
    if (error) {
        QVERIFY(!description.isEmpty());
        QCOMPARE(connection.state(), int(Connection::adStateClosed));
        return;
    }
    QCOMPARE(connection.state(), int(Connection::adStateOpen));
    // The provider keeps the case in which it was written.
    QCOMPARE(connection.provider(), provider);
    QCOMPARE(connection.isShape(), shape);
    QCOMPARE(connection.databasePath(), path);
}

void TestConnectionText::folderNamesLikeKeys_data()
{
    QTest::addColumn<QString>("folder");

    // Folder names whose ';' and '=' make pieces of the path look like further keys of the text.
    QTest::newRow("semicolon then equals") << "a;b=c";
    QTest::newRow("two pieces with equals") << "a;b=c;d=e";
    QTest::newRow("equals before the semicolon") << "k=v;w";
    QTest::newRow("a key-like word with a slash later") << "x;Source=1";
}

void TestConnectionText::folderNamesLikeKeys()
{
    QFETCH(QString, folder);
    TempDatabase db;
    QVERIFY(QDir(db.folder()).mkpath(folder + "/inner"));
    const QString path = db.folder() + "/" + folder + "/inner/Contacts.mdb";
    QVERIFY(QFile::rename(db.path(), path));

    // Pointing the program folder there makes OpenConnection build its text from that path and
    // open it.
    Access1::setProgramFolder(db.folder() + "/" + folder + "/inner");
    ConnectionPtr connection = Access1::OpenConnection();
    // The reported path must come back whole, not cut at the first semicolon.
    QCOMPARE(connection->databasePath(), path);
    QCOMPARE(connection->state(), int(Connection::adStateOpen));
}

QTEST_GUILESS_MAIN(TestConnectionText)
#include "tst_connection_text.moc"
