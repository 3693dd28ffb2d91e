// Two users on one database: a save that meets the other user's change is a question in plain words,
// on the file and on a server; and a server that goes away under the window (restart, network) leaves
// the program running, the edit on screen, saved once when the server is back. Runs on the file;
// postgres_backend.test.sh runs it again on a server it can stop and start.
#include "MainWindowFixture.h"
#include "data/DataTestSupport.h"
#include "ui/ServerWatch.h"

#include <QDir>
#include <QProcess>

namespace {

// The database the window works on: Contacts.mdb of the test's folder, or a database of the test server.
struct SharedStore {
    explicit SharedStore(MainWindow& window) : window(window)
    {
        if (!testServer().isEmpty()) {
            server = std::make_unique<TempDatabase>();
            Access1::setServer(server->path());
        }
    }
    ~SharedStore() { Access1::setServer(QString()); }
    void exec(const QString& sql) const { server ? server->exec(sql) : window.env.exec(sql); }
    QVariant scalar(const QString& sql) const { return server ? server->scalar(sql) : window.env.scalar(sql); }

    MainWindow& window;
    std::unique_ptr<TempDatabase> server;
};

bool control(const QString& command)
{
    return QProcess::execute(qEnvironmentVariable("TELVARIN_TEST_SERVER_CONTROL"), {command}) == 0;
}

const int CityBox = 12;

}  // namespace

class TestSharedEditing : public QObject {
    Q_OBJECT
private slots:
    void conflictInPlainWords_data();
    void conflictInPlainWords();
    void serverGoesAway_data();
    void serverGoesAway();
};

void TestSharedEditing::conflictInPlainWords_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("stillEditing");
    QTest::newRow("keep mine") << int(QMessageBox::Yes) << "Mine" << "Mine" << false;
    QTest::newRow("take theirs") << int(QMessageBox::No) << "Theirs" << "Theirs" << false;
    QTest::newRow("edit further") << int(QMessageBox::Cancel) << "Theirs" << "Mine" << true;
}

void TestSharedEditing::conflictInPlainWords()
{
    QFETCH(int, answer);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(bool, stillEditing);
    MainWindow window(TestEnvironment::EmptyTables);
    SharedStore store(window);
    store.exec("INSERT INTO \"Contact Types\" (ContactType) VALUES ('Customer')");
    store.exec("INSERT INTO Contacts (FirstName, LastName, City, WorkPhone, ContactTypeID) "
               "VALUES ('Ann', 'Lee', 'Oslo', '5550100', 1)");
    QVERIFY(window.load());
    window.retype(window.box(CityBox), "Mine");
    // The other user (another program, another connection) changes the city and the phone.
    store.exec("UPDATE Contacts SET City = 'Theirs', WorkPhone = '5550199'");

    window.env.answer(QMessageBox::StandardButton(answer));
    QTest::mouseClick(window.button(6), Qt::LeftButton);

    const QList<MessageRequest> boxes = window.env.shown();
    QVERIFY(!boxes.isEmpty());
    const MessageRequest& question = boxes.first();
    QCOMPARE(question.title, QStringLiteral("Changed by another user"));
    QCOMPARE(question.icon, QMessageBox::Question);
    QVERIFY2(question.text.contains("Another user changed Ann Lee"), qPrintable(question.text));
    QVERIFY2(question.text.contains(R"(City: yours "Mine", theirs "Theirs")"), qPrintable(question.text));
    QVERIFY2(question.text.contains(R"(theirs "5550199" (you did not change it)"), qPrintable(question.text));
    QCOMPARE(question.buttonTexts.value(QMessageBox::Yes), QStringLiteral("Keep mine"));
    QCOMPARE(question.buttonTexts.value(QMessageBox::No), QStringLiteral("Take theirs"));
    QCOMPARE(question.buttonTexts.value(QMessageBox::Cancel), QStringLiteral("Edit further"));
    for (const MessageRequest& box : boxes)
        QVERIFY2(box.title != "Application Error" && !box.text.contains("Update again"), qPrintable(box.text));
    QCOMPARE(boxes.size(), answer == QMessageBox::Yes ? 2 : 1);  // "saved." after keep mine only

    QCOMPARE(store.scalar("SELECT City FROM Contacts").toString(), stored);
    QCOMPARE(store.scalar("SELECT WorkPhone FROM Contacts").toString(), QStringLiteral("5550199"));
    QCOMPARE(window.box(CityBox)->text(), shown);
    QCOMPARE(rsContacts->editMode() != Recordset::adEditNone, stillEditing);
}

void TestSharedEditing::serverGoesAway_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("limit");  // seconds the server may stay away
    QTest::newRow("with an unsaved edit") << true << 300;
    QTest::newRow("without an edit") << false << 300;
    QTest::newRow("away past the limit, the edit kept in a file") << true << 2;
}

void TestSharedEditing::serverGoesAway()
{
    QFETCH(bool, editing);
    QFETCH(int, limit);
    if (testServer().isEmpty() || qEnvironmentVariableIsEmpty("TELVARIN_TEST_SERVER_CONTROL"))
        QSKIP("needs a server the test can stop and start (postgres_backend.test.sh gives one)");
    MainWindow window(TestEnvironment::EmptyTables);
    SharedStore store(window);
    QSettings(QStringLiteral("Quillmere"), QStringLiteral("Telvarin"))
        .setValue("Database/ReconnectLimit", QString::number(limit));
    ServerWatch& watch = ServerWatch::instance();
    watch.reset();
    watch.setPauses({300});
    store.exec("INSERT INTO \"Contact Types\" (ContactType) VALUES ('Customer')");
    store.exec("INSERT INTO Contacts (FirstName, LastName, City, ContactTypeID) VALUES ('Ann', 'Lee', 'Oslo', 1)");
    QVERIFY(window.load());
    auto* status = window.find<QLabel>("ServerStatus");
    QVERIFY(status && status->isVisible());
    QVERIFY2(status->text().contains(QUrl(store.server->path()).path().mid(1)), qPrintable(status->text()));

    if (editing)
        window.retype(window.box(CityBox), "Saved once");
    QVERIFY(control("stop"));
    if (editing)
        QTest::mouseClick(window.button(6), Qt::LeftButton);
    else
        window.form->ContactsChangedElsewhere();  // as the listener asks when it hears the restart
    QVERIFY(watch.isLost());
    QVERIFY2(status->isVisible() && status->text().contains("does not answer"), qPrintable(status->text()));
    QVERIFY2(window.env.shown().isEmpty(), qPrintable(window.env.shownTexts().join('|')));  // no box
    QCOMPARE(rsContacts->editMode() != Recordset::adEditNone, editing);
    QCOMPARE(window.programEnds, 0);

    if (limit < 300) {
        window.env.answer(QMessageBox::Yes);  // keep the edit in a file
        QTRY_COMPARE_WITH_TIMEOUT(window.programEnds, 1, 15000);
        QVERIFY(control("start"));
        const QStringList kept = QDir(window.env.folder()).entryList({"Unsaved *.vcf"});
        QCOMPARE(kept.size(), 1);
        QFile card(QDir(window.env.folder()).filePath(kept.first()));
        QVERIFY(card.open(QIODevice::ReadOnly));
        const QByteArray text = card.readAll();
        QVERIFY2(text.contains("Saved once") && text.contains("Lee"), text.constData());
        const QStringList texts = window.env.shownTexts();
        QVERIFY2(texts.size() == 2 && texts.last().contains("Telvarin ends") && texts.last().contains(kept.first()),
                 qPrintable(texts.join('|')));
        QCOMPARE(store.scalar("SELECT City FROM Contacts").toString(), QStringLiteral("Oslo"));
        return;
    }

    QVERIFY(control("start"));
    QTRY_VERIFY_WITH_TIMEOUT(!watch.isLost(), 15000);
    QVERIFY2(!status->text().contains("does not answer"), qPrintable(status->text()));
    QCOMPARE(window.programEnds, 0);
    QCOMPARE(store.scalar("SELECT count(*) FROM Contacts").toInt(), 1);
    if (editing) {
        // The save the user asked for is done when the server answers again, once.
        QTRY_COMPARE_WITH_TIMEOUT(store.scalar("SELECT City FROM Contacts").toString(), QStringLiteral("Saved once"),
                                  5000);
        QCOMPARE(window.env.shownTexts(), QStringList{"Ann Lee\r\n   saved."});
        QCOMPARE(rsContacts->editMode(), int(Recordset::adEditNone));
    }
    // The window reads and writes again as before.
    store.exec("UPDATE Contacts SET FirstName = 'Anna'");
    window.form->ContactsChangedElsewhere();
    QCOMPARE(window.form->ListView1->subItem(0, 1), QStringLiteral("Anna"));
}

QTEST_MAIN(TestSharedEditing)
#include "tst_shared_editing.moc"
