// File → Sync Now on the main window against a private Radicale: the sync runs beside the window,
// its summary is shown, and what the server held comes into the contact list.
#include "MainWindowFixture.h"
#include "sync/Radicale.h"

#include "sync/SyncSettings.h"
#include "sync_window/SyncSession.h"
#include "sync_window/SyncWindow.h"

#include <QAction>
#include <QApplication>
#include <QtTest>

namespace {

Radicale* server = nullptr;

}  // namespace

class TestSyncMenu : public QObject {
    Q_OBJECT

    int books = 0;

    static QStringList listNames(const MainWindow& main)
    {
        QStringList names;
        for (int row = 0; row < main.form->ListView1->listModel()->rowCount(); ++row)
            names.append(main.listRow(row).join(u' '));
        return names;
    }

private slots:
    void cleanup() { SyncSession::ForgetPassword(); }

    // Started from the menu entry or its shortcut, the sync leaves the window usable and ends with
    // the server's contact in the list and this book's on the server.
    void syncNow_data()
    {
        QTest::addColumn<bool>("byShortcut");
        QTest::newRow("File → Sync Now") << false;
        QTest::newRow("Ctrl+Shift+Y") << true;
    }
    void syncNow()
    {
        QFETCH(bool, byShortcut);
        Phone phone(server->base(), QStringLiteral("/alice/menu%1/").arg(++books));
        QVERIFY(phone.create());
        QCOMPARE(phone.put(QStringLiteral("cy.vcf"),
                           phoneCard(QStringLiteral("cy-1"), QStringLiteral("Cyrus"), QStringLiteral("Moe"))),
                 201);

        MainWindow main;
        main.addContact(QStringLiteral("Ann"), QStringLiteral("Lee"));
        SyncSettings::Save(phone.bookUrl(), QStringLiteral("alice"), 0);
        SyncSession::RememberPassword(QStringLiteral("x"));
        QVERIFY(main.load());
        QVERIFY(!listNames(main).join(u'\n').contains(QLatin1String("Cyrus")));

        QAction* entry = main.find<QAction>(QStringLiteral("mnuSyncNow"));
        QVERIFY(entry);
        QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Y));
        if (byShortcut)
            QTest::keyClick(main.form.get(), Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);
        else
            entry->trigger();

        // The command came back while the sync still runs on its own thread: nothing modal, the
        // window answers.
        auto* window = main.form->findChild<SyncWindow*>();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(window->running());
        QSignalSpy ended(window, &SyncWindow::syncEnded);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(main.openedWindows.isEmpty());
        main.clickRow(0);
        QCOMPARE(main.form->ListView1->currentIndex().row(), 0);

        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty() && !window->running(), 30000);
        QCOMPARE(ended.first().first().toBool(), true);
        QVERIFY2(window->Summary->text().startsWith(QLatin1String("Sync done: 1 sent, 1 received")),
                 qPrintable(window->Summary->text()));
        QCOMPARE(window->CancelButton->text(), QStringLiteral("Close"));
        QTRY_VERIFY_WITH_TIMEOUT(listNames(main).join(u'\n').contains(QLatin1String("Cyrus")), 10000);
        QVERIFY(listNames(main).join(u'\n').contains(QLatin1String("Ann")));
        QCOMPARE(phone.names().size(), 2);
        QCOMPARE(main.env.scalar(QStringLiteral("SELECT count(*) FROM Contacts")).toInt(), 2);
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Radicale radicale;
    if (!radicale.running()) {
        std::fprintf(stderr, "Radicale cannot start here; the Sync menu test is skipped.\n");
        return 77;
    }
    server = &radicale;
    TestSyncMenu test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sync_menu.moc"
