// Start-up on a server: the settings name it, a password nobody gave is asked for once and kept in
// memory, and a server that cannot serve ends start-up with a clear error. Needs a server that asks
// for passwords (TELVARIN_TEST_SERVER with PGPASSWORD, as postgres_backend.test.sh starts it).
#include "data/DataTestSupport.h"
#include "support/TestEnvironment.h"

#include "app/ServerLogin.h"
#include "data/postgres/PostgresBackend.h"
#include "database/Access1.h"

#include <QSettings>
#include <QTest>
#include <QUrlQuery>

class TestServerLogin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startUp_data();
    void startUp();

private:
    QByteArray m_password;
};

void TestServerLogin::initTestCase()
{
    m_password = qgetenv("PGPASSWORD");
    if (testServer().isEmpty() || m_password.isEmpty())
        QSKIP("no test server that asks for a password (postgres_backend.test.sh starts one)");
}

void TestServerLogin::startUp_data()
{
    QTest::addColumn<QString>("server");  // "ours", "no schema", "closed port"
    QTest::addColumn<bool>("fromEnvironment");
    QTest::addColumn<QStringList>("typed");  // answers to the prompt; "<cancel>" cancels
    QTest::addColumn<int>("error");

    QTest::newRow("password from the environment: no prompt") << "ours" << true << QStringList{} << 0;
    QTest::newRow("asked once, right") << "ours" << false << QStringList{"right"} << 0;
    QTest::newRow("wrong three times: refused")
        << "ours" << false << QStringList{"wrong", "wrong", "wrong"} << DataErrors::LoginRefused;
    QTest::newRow("wrong, then right") << "ours" << false << QStringList{"wrong", "right"} << 0;
    QTest::newRow("wrong twice, then right") << "ours" << false << QStringList{"wrong", "wrong", "right"} << 0;
    QTest::newRow("wrong, then cancelled")
        << "ours" << false << QStringList{"wrong", "<cancel>"} << DataErrors::PasswordNeeded;
    QTest::newRow("prompt cancelled") << "ours" << false << QStringList{"<cancel>"} << DataErrors::PasswordNeeded;
    QTest::newRow("database without the schema") << "no schema" << true << QStringList{} << DataErrors::NotADatabase;
    QTest::newRow("nobody listening") << "closed port" << true << QStringList{} << DataErrors::ServerUnreachable;
}

void TestServerLogin::startUp()
{
    QFETCH(QString, server);
    QFETCH(bool, fromEnvironment);
    QFETCH(QStringList, typed);
    QFETCH(int, error);

    Access1::setServerPassword(QString());
    TestEnvironment env(TestEnvironment::NoDatabase);
    TempDatabase db;
    QString uri = db.path();
    if (server == "no schema")
        uri = testServer();  // the maintenance database: reachable, no tables of ours
    if (server == "closed port")
        uri = "postgresql://telvarin@127.0.0.1:1/postgres?connect_timeout=5";
    QSettings(QStringLiteral("Quillmere"), QStringLiteral("Telvarin")).setValue("Database/Server", uri);

    QStringList asked;
    env.services.askPassword = [&](QWidget*, const QString&, const QString& label) -> std::optional<QString> {
        asked << label;
        const QString answer = typed.value(asked.size() - 1, "<cancel>");
        if (answer == "<cancel>")
            return std::nullopt;
        return answer == "right" ? QString::fromUtf8(m_password) : answer;
    };
    if (!fromEnvironment)
        qunsetenv("PGPASSWORD");
    QString description;
    const int thrown = dataErrorOf([&] { ChooseDatabase(env.services); }, &description);
    qputenv("PGPASSWORD", m_password);

    QCOMPARE(thrown, error);
    QCOMPARE(asked.size(), typed.size());  // asked until right, three times at most, only when the server wanted it
    // The prompt names the database and port the login goes to, whatever the address's form.
    for (const QString& label : asked)
        QVERIFY2(label.contains(QUrl(uri).path().mid(1)) && label.contains(QUrlQuery(QUrl(uri)).queryItemValue("port")),
                 qPrintable(label));
    QVERIFY(!description.contains(QString::fromUtf8(m_password)) || m_password.isEmpty());
    if (error) {
        QVERIFY2(!description.isEmpty(), "no reason given");
        // Nothing of a refused start-up stays: the next connection asks the environment again.
        QCOMPARE(dataErrorOf([&] { TempDatabase().open(); }), 0);
        Access1::setServer(QString());
        return;
    }
    // The program's connections open on the server with the typed password, kept in memory only.
    qunsetenv("PGPASSWORD");
    PostgresBackend::closeIdle();  // a new login, not a kept connection
    const int opened = dataErrorOf([] { Access1::OpenConnection(); });
    qputenv("PGPASSWORD", m_password);
    Access1::setServer(QString());
    QCOMPARE(opened, fromEnvironment ? int(DataErrors::PasswordNeeded) : 0);
    QVERIFY(
        !QSettings(QStringLiteral("Quillmere"), QStringLiteral("Telvarin")).allKeys().join(' ').contains("assword"));
}

QTEST_MAIN(TestServerLogin)
#include "tst_server_login.moc"
