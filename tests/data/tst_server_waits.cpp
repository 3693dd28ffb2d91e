// A server that accepts connections and never answers them, and addresses that try to carry options
// of their own: both end in a clear error, the first within the settings' limits. Needs no server:
// the silent one is a listening socket on 127.0.0.1 that nobody reads.
#include "DataTestSupport.h"
#include "ServerProxy.h"
#include "data/postgres/PostgresBackend.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// Accepts connections (the kernel completes them) and reads nothing.
class SilentSocket {
public:
    // listenOnLoopback receives the address of m_port and fills it while opening the socket;
    // silentServer treats a port of 0 as a listen that did not work.
    SilentSocket() : m_socket(listenOnLoopback(&m_port)) {}
    ~SilentSocket()
    {
        // -1 is the default, so a negative value means there is no descriptor to close.
        if (m_socket >= 0)
            ::close(m_socket);
    }
    int port() const { return m_port; }

private:
    int m_port = 0;  // before the socket, which sets it
    int m_socket = -1;
};

}  // namespace

// Each _data slot adds rows that QtTest runs, one at a time, through the test slot of the same
// name.
class TestServerWaits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void silentServer_data();
    void silentServer();
    void addressOptions_data();
    void addressOptions();
};

void TestServerWaits::initTestCase()
{
    // Runs once before every row; the descriptions that silentServer checks say "within 2
    // seconds", which matches these values, and addressOptions expects connect_timeout='2' on a
    // plain address.
    PostgresBackend::setWaits(2, 2);
}

void TestServerWaits::silentServer_data()
{
    // Each row names one way the program reaches the server; silentServer picks its call by this
    // text.
    QTest::addColumn<QString>("step");
    QTest::newRow("the program's start-up") << "open";
    QTest::newRow("telvarin-createdb --server") << "create";
    QTest::newRow("the server's question between tries") << "ping";
}

void TestServerWaits::silentServer()
{
    QFETCH(QString, step);
    // Each row gets a fresh socket, so no row sees another row's connection queued on the same
    // port.
    SilentSocket silent;
    QVERIFY(silent.port() > 0);
    // The port and the database name are both put into the address, because the description must
    // mention both.
    const QString uri = QStringLiteral("postgresql://ann@127.0.0.1:%1/contacts").arg(silent.port());
    QElapsedTimer took;
    // The timer starts before the call, so the bound below covers the connect and every wait that
    // follows it.
    took.start();
    QString description;
    int error = 0;
    if (step == "open") {
        // dataErrorOf runs the lambda and reports its error code and description; a call that does
        // not fail gives 0, as addressOptions relies on.
        error = dataErrorOf([&] { Connection().open(Access1::BuildConnectionString(uri)); }, &description);
    } else if (step == "create") {
        error = dataErrorOf([&] { ServerSchema::Create(uri, QString()); }, &description);
    } else {
        // The ping answers with a bool instead of an error, so this row checks only the false
        // answer and the time, not a description.
        QVERIFY(!PostgresBackend::serverAnswers(uri));
        QVERIFY2(took.elapsed() < 8000, qPrintable(QString::number(took.elapsed())));
        return;
    }
    QCOMPARE(error, int(DataErrors::ServerUnreachable));
    // 8000 ms is four times the 2-second wait set in initTestCase; a call that hangs on the silent
    // socket goes past it.
    QVERIFY2(took.elapsed() < 8000, qPrintable(QString::number(took.elapsed())));
    QVERIFY2(description.contains("did not answer within 2 seconds"), qPrintable(description));
    QVERIFY2(description.contains(QString::number(silent.port())) && description.contains("contacts"),
             qPrintable(description));
}

void TestServerWaits::addressOptions_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("shown");    // the effective address in words; empty: refused
    QTest::addColumn<QString>("options");  // an option the driver must get, exactly

    // No options in the address, so the driver gets the connect_timeout taken from setWaits.
    QTest::newRow("plain") << "" << R"(database "contacts" on db.office port 5432)" << "connect_timeout='2'";
    QTest::newRow("port in the query") << "?port=5433" << R"(database "contacts" on db.office port 5433)" << "";
    QTest::newRow("dbname in the query") << "?dbname=other" << R"(database "other" on db.office port 5432)" << "";
    QTest::newRow("socket folder") << "?host=/run/pg" << R"(database "contacts" on /run/pg port 5432)" << "";
    QTest::newRow("own timeout kept") << "?connect_timeout=7" << "on db.office" << "connect_timeout='7'";
    // The encoded blank and '=' decode inside the value and must stay quoted in that one value, so
    // the address keeps port 5432.
    QTest::newRow("a value with a space stays one value")
        << "?application_name=x%20port%3D1" << "port 5432" << "application_name='x port=1'";
    // A quote in a value is escaped with a backslash inside the quotes, so it cannot close the
    // value early.
    QTest::newRow("a quote stays in its value")
        << "?application_name=a%27%20port%3D1" << "port 5432" << R"(application_name='a\' port=1')";
    // The %3D sits in the option's name, so the decoded name itself carries an '=' and a second
    // option; the address is refused.
    QTest::newRow("an option smuggled into a name") << "?application_name%3Dx%20port=1" << ""
                                                    << "";
    QTest::newRow("dbname smuggled into a name") << "?sslmode%3Ddisable%20dbname=other" << "" << "";
    QTest::newRow("unknown option") << "?colour=blue" << "" << "";
    // A port must be a plain number in range, and each option may appear only once; anything else
    // refuses the whole address.
    QTest::newRow("port that is no number") << "?port=1%20x" << "" << "";
    QTest::newRow("port out of range") << "?port=70000" << "" << "";
    QTest::newRow("an option twice") << "?sslmode=require&sslmode=disable" << "" << "";
    // Line breaks and semicolons in a value are refused; this is what lets the test split the
    // options on ';' below.
    QTest::newRow("a line break") << "?application_name=a%0Ab" << "" << "";
    QTest::newRow("a semicolon") << "?application_name=a%3Bb" << "" << "";
}

void TestServerWaits::addressOptions()
{
    QFETCH(QString, query);
    QFETCH(QString, shown);
    QFETCH(QString, options);
    PostgresBackend::Address address;
    QString description;
    const int error = dataErrorOf(
        [&] { address = PostgresBackend::parseAddress("postgresql://ann@db.office/contacts" + query); }, &description);
    // An empty expected description marks a row whose address must be refused with
    // BadConnectionText.
    if (shown.isEmpty()) {
        QCOMPARE(error, int(DataErrors::BadConnectionText));
        QVERIFY(description.startsWith("The server address cannot be used"));
        return;
    }
    QCOMPARE(error, 0);
    QVERIFY2(address.describe().contains(shown), qPrintable(address.describe()));
    // Values with a semicolon are refused in the data rows, so splitting on ';' gives whole items.
    const QStringList given = address.options.split(';');
    if (!options.isEmpty())
        QVERIFY2(given.contains(options), qPrintable(address.options));
    // Every item the driver gets is one known option with one quoted value.
    for (const QString& item : given)
        QVERIFY2(QRegularExpression(R"(^[a-z_]+='([^'\\]|\\.)*'$)").match(item).hasMatch(), qPrintable(item));
}

// QTEST_GUILESS_MAIN gives a main without a GUI application; the .moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestServerWaits)
#include "tst_server_waits.moc"
