// The sync's windows, driven as a person would, against a private Radicale: the settings, the
// progress window with its counts and summary, the conflict chooser and the question about a
// server that suddenly holds nothing.
#include "support/TestEnvironment.h"
#include "sync/Radicale.h"

#include "database/Access1.h"
#include "sync/SyncSettings.h"
#include "sync_window/SyncConflictDialog.h"
#include "sync_window/SyncSettingsDialog.h"
#include "sync_window/SyncWindow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QtTest>

namespace {

// Set in main to the Radicale instance alive for the whole of QTest::qExec.
Radicale* server = nullptr;

}  // namespace

// Each test function gets a fresh empty database from init and a new address book of its own on
// the server.
class TestSyncWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<Phone> phone;
    // Numbers the collections /alice/w1/, /alice/w2/, …, so no test sees cards left behind by an
    // earlier one.
    int books = 0;

    SyncOptions options() const
    {
        SyncOptions options;
        options.url = QUrl(phone->bookUrl());
        options.user = QStringLiteral("alice");
        options.password = QStringLiteral("x");
        return options;
    }
    // Runs the window's sync to its end.
    void runSync(SyncWindow& window)
    {
        QSignalSpy ended(&window, &SyncWindow::syncEnded);
        window.start(options());
        QVERIFY(window.running());
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty() && !window.running(), 30000);
    }
    // Every contact gets LastName Lee; the new ContactID is taken as the largest one.
    qint64 addContact(const QString& first, const QString& title)
    {
        env->exec(QStringLiteral("INSERT INTO Contacts (FirstName, LastName, Title) VALUES ('%1', 'Lee', '%2')")
                      .arg(first, title));
        return env->scalar(QStringLiteral("SELECT max(ContactID) FROM Contacts")).toLongLong();
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>(TestEnvironment::EmptyTables);
        phone = std::make_unique<Phone>(server->base(), QStringLiteral("/alice/w%1/").arg(++books));
        QVERIFY(phone->create());
    }
    void cleanup()
    {
        // The server client goes before the database environment.
        phone.reset();
        env.reset();
    }

    // What the settings window keeps, and what it refuses.
    void settings_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("kept");
        QTest::newRow("an address book") << "https://dav.example.org/alice/book/" << true;
        QTest::newRow("a server only") << "http://127.0.0.1:5232/" << true;
        QTest::newRow("no address: no sync") << "" << true;
        QTest::newRow("no web address") << "dav.example.org" << false;
        QTest::newRow("another scheme") << "ftp://dav.example.org/" << false;
    }
    // Focus starts in the address field; Tab moves between fields and Return accepts. A refused
    // address leaves the dialog open, stores nothing (interval 0) and shows a message.
    void settings()
    {
        QFETCH(QString, url);
        QFETCH(bool, kept);
        SyncSettingsDialog dialog(env->services);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(QApplication::focusWidget(), dialog.UrlText);
        QTest::keyClicks(dialog.UrlText, url);
        QTest::keyClick(dialog.UrlText, Qt::Key_Tab);
        QTest::keyClicks(dialog.UserText, QStringLiteral("alice"));
        QTest::keyClick(dialog.UserText, Qt::Key_Tab);
        QTest::keyClicks(dialog.PasswordText, QStringLiteral("s3cret-word"));
        dialog.IntervalBox->setValue(15);
        QTest::keyClick(dialog.PasswordText, Qt::Key_Return);
        QCOMPARE(dialog.isVisible(), !kept);
        QCOMPARE(SyncSettings::Url(), kept ? url : QString());
        QCOMPARE(SyncSettings::User(), kept ? QStringLiteral("alice") : QString());
        QCOMPARE(SyncSettings::IntervalMinutes(), kept ? 15 : 0);
        if (!kept)
            QVERIFY(env->shownTexts().last().contains(QLatin1String("is no web address")));
        // Whatever became of the password, it is not in the settings file.
        QSettings().sync();
        for (const QFileInfo& file : QDir(env->folder() + QStringLiteral("/settings")).entryInfoList(QDir::Files, QDir::Name)) {
            QFile text(file.filePath());
            QVERIFY(text.open(QIODevice::ReadOnly));
            QVERIFY(!text.readAll().contains("s3cret-word"));
        }
    }

    // The progress window counts what the sync does and sums it up.
    void progressAndSummary()
    {
        addContact(QStringLiteral("Ann"), QStringLiteral("Clerk"));
        addContact(QStringLiteral("Bo"), QStringLiteral("Cook"));
        QCOMPARE(phone->put(QStringLiteral("cy.vcf"), phoneCard(QStringLiteral("cy-1"), QStringLiteral("Cy"), QStringLiteral("Moe"))), 201);
        SyncWindow window(env->services);
        window.show();
        runSync(window);
        QCOMPARE(window.SentCount->text(), QStringLiteral("2"));
        QCOMPARE(window.ReceivedCount->text(), QStringLiteral("1"));
        QCOMPARE(window.ConflictCount->text(), QStringLiteral("0"));
        QVERIFY2(window.Summary->text().startsWith(QLatin1String("Sync done: 2 sent, 1 received")), qPrintable(window.Summary->text()));
        QCOMPARE(window.CancelButton->text(), QStringLiteral("Close"));
        QVERIFY(!window.ChooseButton->isVisible());
        QCOMPARE(env->scalar(QStringLiteral("SELECT count(*) FROM Contacts")).toInt(), 3);
        QCOMPARE(phone->names().size(), 3);
        // An unreachable server: said in the summary, nothing changed here.
        SyncOptions gone = options();
        gone.url = QUrl(QStringLiteral("http://127.0.0.1:9/book/"));
        QSignalSpy ended(&window, &SyncWindow::syncEnded);
        window.start(gone);
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty() && !window.running(), 30000);
        // The first syncEnded argument is false when the sync failed.
        QCOMPARE(ended.first().first().toBool(), false);
        QVERIFY(window.Summary->text().contains(QLatin1String("cannot be reached")));
        QCOMPARE(env->scalar(QStringLiteral("SELECT count(*) FROM Contacts")).toInt(), 3);
    }

    // Both values are shown; the one chosen ends up on both sides.
    void chooseConflict_data()
    {
        QTest::addColumn<bool>("takeServer");
        QTest::newRow("this book's value") << false;
        QTest::newRow("the server's value") << true;
    }
    // The first sync uploads Ann; then Title becomes Chief here and Boss on the server, a conflict
    // on one field. The card's server name is assumed to be its UID plus ".vcf".
    void chooseConflict()
    {
        QFETCH(bool, takeServer);
        const qint64 id = addContact(QStringLiteral("Ann"), QStringLiteral("Clerk"));
        SyncWindow window(env->services);
        window.show();
        runSync(window);
        const QString name = env->scalar(QStringLiteral("SELECT UID FROM ContactUIDs WHERE ContactID = %1").arg(id)).toString() +
                             QStringLiteral(".vcf");
        env->exec(QStringLiteral("UPDATE Contacts SET Title = 'Chief' WHERE ContactID = %1").arg(id));
        QString card = QString::fromUtf8(phone->get(name));
        card.replace(QStringLiteral("TITLE:Clerk"), QStringLiteral("TITLE:Boss"));
        // Any 2xx answer is accepted.
        QVERIFY(phone->put(name, card.toUtf8()) / 100 == 2);
        runSync(window);
        QCOMPARE(window.ConflictCount->text(), QStringLiteral("1"));
        QVERIFY(window.ChooseButton->isVisible());

        bool seen = false;
        // The chooser is modal and runs its own event loop, so the zero timer fires inside that
        // loop and drives it; seen proves it ran before the click returned. This book's value is
        // preselected.
        QTimer::singleShot(0, this, [&] {
            auto* chooser = qobject_cast<SyncConflictDialog*>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            QCOMPARE(chooser->ContactName->text(), QStringLiteral("Ann Lee (1 of 1)"));
            QCOMPARE(chooser->HereOptions.size(), 1);
            QCOMPARE(chooser->HereOptions.first()->text(), QStringLiteral("Here: Chief"));
            QCOMPARE(chooser->ServerOptions.first()->text(), QStringLiteral("On the server: Boss"));
            QVERIFY(chooser->HereOptions.first()->isChecked());
            if (takeServer)
                QTest::mouseClick(chooser->ServerOptions.first(), Qt::LeftButton);
            QTest::mouseClick(chooser->KeepButton, Qt::LeftButton);
            seen = true;
        });
        QSignalSpy ended(&window, &SyncWindow::syncEnded);
        QTest::mouseClick(window.ChooseButton, Qt::LeftButton);
        QVERIFY(seen);
        // The choice goes to the server at once.
        QTRY_VERIFY_WITH_TIMEOUT(ended.size() >= 2 && !window.running(), 30000);
        const QString chosen = takeServer ? QStringLiteral("Boss") : QStringLiteral("Chief");
        QCOMPARE(env->scalar(QStringLiteral("SELECT Title FROM Contacts WHERE ContactID = %1").arg(id)).toString(), chosen);
        QCOMPARE(cardValue(phone->get(name), QStringLiteral("TITLE")), chosen);
        QCOMPARE(window.ConflictCount->text(), QStringLiteral("0"));
    }

    // A server that suddenly holds nothing: the person is asked, and the answer is done.
    void emptyServer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("here");
        QTest::addColumn<int>("there");
        QTest::newRow("delete here too") << int(QMessageBox::Yes) << 0 << 0;
        QTest::newRow("send again") << int(QMessageBox::No) << 2 << 2;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << 2 << 0;
    }
    void emptyServer()
    {
        QFETCH(int, answer);
        QFETCH(int, here);
        QFETCH(int, there);
        addContact(QStringLiteral("Ann"), QString());
        addContact(QStringLiteral("Bo"), QString());
        SyncWindow window(env->services);
        window.show();
        runSync(window);
        for (const QString& name : phone->names())
            QCOMPARE(phone->remove(name), 200);
        env->clearShown();
        // The environment answers the coming message box with this button.
        env->answer(QMessageBox::StandardButton(answer));
        QSignalSpy ended(&window, &SyncWindow::syncEnded);
        window.start(options());
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty() && !window.running(), 30000);
        QCOMPARE(env->shown().size(), 1);
        QCOMPARE(env->shown().first().buttonTexts.value(QMessageBox::Yes), QStringLiteral("Delete Here Too"));
        QVERIFY(env->shown().first().text.contains(QLatin1String("2 of the 2 contact(s)")));
        // Yes and No lead to a second run; Cancel ends without one.
        if (answer != int(QMessageBox::Cancel))
            QTRY_VERIFY_WITH_TIMEOUT(ended.size() >= 2 && !window.running(), 30000);
        QCOMPARE(env->scalar(QStringLiteral("SELECT count(*) FROM Contacts")).toInt(), here);
        QCOMPARE(phone->names().size(), there);
    }

    // Cancel while the sync runs stops it; what was done is kept and consistent.
    void cancel()
    {
        // Sixty contacts make the sync last long enough to cancel midway, once at least one has
        // been sent.
        for (int i = 0; i < 60; ++i)
            addContact(QStringLiteral("C%1").arg(i), QString());
        SyncWindow window(env->services);
        window.show();
        QSignalSpy ended(&window, &SyncWindow::syncEnded);
        window.start(options());
        QTRY_VERIFY_WITH_TIMEOUT(window.SentCount->text().toInt() > 0, 30000);
        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty() && !window.running(), 30000);
        QVERIFY(window.Summary->text().contains(QLatin1String("cancelled")));
        QVERIFY(window.isVisible());  // Escape cancelled the sync, not the window
        const int sent = int(phone->names().size());
        QVERIFY(sent < 60);
        // Every card that reached the server has its SyncItems row, so the next sync skips those
        // and sends only the rest.
        QCOMPARE(env->scalar(QStringLiteral("SELECT count(*) FROM SyncItems")).toInt(), sent);
        // The next sync finishes the work without doubling anything.
        runSync(window);
        QCOMPARE(phone->names().size(), 60);
        QCOMPARE(env->scalar(QStringLiteral("SELECT count(*) FROM Contacts")).toInt(), 60);
    }
};

int main(int argc, char* argv[])
{
    // The windows need a QApplication, not just a core application.
    QApplication app(argc, argv);
    Radicale radicale;
    if (!radicale.running()) {
        std::fprintf(stderr, "Radicale cannot start here; the sync window tests are skipped.\n");
        return 77;
    }
    server = &radicale;
    TestSyncWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sync_windows.moc"
