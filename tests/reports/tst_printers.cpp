// The report launcher: fresh report data for every showing, and the default printer switched to the
// report's orientation while it is shown and put back afterwards, whatever happens.

#include "FakePrinterSettings.h"
#include "data/DataError.h"
#include "database/Access1.h"
#include "reports/DataEnvironment.h"
#include "reports/Printers.h"
#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportPreview.h"
#include "support/TestEnvironment.h"

#include <QtTest>

// Runs Printers::ShowReport against a fake printer and a recording hook. It checks the orientation
// switch and restore around each showing, that every showing gets new data and a new connection,
// and that failures or unusable printers leave the printer as it was.
class TestPrinters : public QObject {
    Q_OBJECT

    struct Showing {
        // Number of hook calls; 0 means the report was never shown.
        int count = 0;
        // Copy of the fake's defaults taken while the report was on screen, so it holds the
        // orientation the report ran under.
        PrinterSettings::Defaults printerDuring;
        quintptr windowHandle = 0;
        // The handle Printers recorded; the tests require it to equal windowHandle, the preview's
        // own native id.
        quintptr handleGiven = 0;
        QString caption;
        // Parent rows in the report's store, compared with a live count to prove the data was read
        // anew.
        int parentRows = 0;
        QString connectionText;
    };

    // Records what a showing of a report sees, instead of waiting for the user.
    void watch(Showing& showing)
    {
        Printers::paper = [] { return QPageSize(QPageSize::A4); };
        // Both captures are references, so `showing` must stay alive while the hook can run. Each
        // test keeps it on its stack, and cleanup clears the hook.
        Printers::showModal = [this, &showing](ReportPreview& preview) {
            ++showing.count;
            showing.printerDuring = m_printer->defaults;
            // winId() gives the preview a native window if it has none, so there is always an id
            // to compare.
            showing.windowHandle = static_cast<quintptr>(preview.winId());
            showing.handleGiven = Printers::reportWindowHandle;
            showing.caption = preview.windowTitle();
            showing.parentRows = preview.document()->rows().parent->rowCountInStore();
            showing.connectionText = de1 ? de1->Cn1.ConnectionString : QString();
            // The report's data environment must be loaded, with its connection open, while the
            // preview is up.
            QVERIFY(de1 && de1->Cn1.State() == Connection::adStateOpen);
        };
    }

private slots:
    // Runs once for the whole run. CUPS_SERVER names a socket that does not exist inside the
    // temporary folder, and HOME is that folder, so the real spooler interface finds no server and
    // any per-user options file would land there.
    void initTestCase()
    {
        // Nothing here may reach a real print server or the user's own printer options.
        QVERIFY(m_home.isValid());
        qputenv("CUPS_SERVER", QFile::encodeName(m_home.path() + QStringLiteral("/no-such-server.sock")));
        qputenv("HOME", QFile::encodeName(m_home.path()));
    }

    void init()
    {
        m_printer = FakePrinterSettings::portraitA4();
        Printers::setPrinterSettings(m_printer);
        Printers::settingsSaved = false;
        // Zeroed so the handle check sees only a value set during this test.
        Printers::reportWindowHandle = 0;
    }

    void cleanup()
    {
        Printers::showModal = nullptr;
        Printers::paper = nullptr;
        Printers::setPrinterSettings(nullptr);
        de1.reset();
    }

    void orientationAroundAReport_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<int>("during");  // -1: not looked at (no printer, unreadable)
        QTest::addColumn<int>("writes");
        const int none = 0;
        const int portrait = PrinterSettings::Portrait;
        const int landscape = PrinterSettings::Landscape;
        // Report 1 on a portrait printer switches it to landscape for the showing and back
        // afterwards, which is two writes. A printer already in the report's orientation gets no
        // writes.
        QTest::newRow("1 on a portrait printer") << 1 << "Office" << portrait << false << landscape << 2;
        QTest::newRow("3 on a portrait printer") << 3 << "Office" << portrait << false << landscape << 2;
        QTest::newRow("1 on a landscape printer") << 1 << "Office" << landscape << false << landscape << 0;
        QTest::newRow("2 on a landscape printer") << 2 << "Office" << landscape << false << portrait << 2;
        QTest::newRow("2 on a portrait printer") << 2 << "Office" << portrait << false << portrait << 0;
        // Orientation 0 means the printer has no orientation of its own. There are still two
        // writes, and the second puts 0 back.
        QTest::newRow("1 on a printer without its own") << 1 << "Office" << none << false << landscape << 2;
        // With an empty name, defaultPrinter() reports no printer, so nothing is read or written,
        // yet the report is shown.
        QTest::newRow("1 without a printer") << 1 << "" << portrait << false << -1 << 0;
        QTest::newRow("1 with unreadable settings") << 1 << "Office" << portrait << true << -1 << 0;
        QTest::newRow("2 with unreadable settings") << 2 << "Office" << landscape << true << -1 << 0;
    }

    void orientationAroundAReport()
    {
        QFETCH(int, number);
        QFETCH(QString, printer);
        QFETCH(int, before);
        QFETCH(bool, unreadable);
        QFETCH(int, during);
        QFETCH(int, writes);
        TestEnvironment env(TestEnvironment::DemoData);
        // Applied after init's portrait A4 set-up, so each row starts from its own printer state.
        m_printer->name = printer;
        m_printer->defaults.orientation = before;
        m_printer->unreadable = unreadable;
        // Kept to check that every write carries the paper the printer already had.
        const QString media = m_printer->defaults.media;
        Showing showing;
        watch(showing);

        Printers::ShowReport(number);

        QCOMPARE(showing.count, 1);  // shown, whatever the printer
        if (during >= 0)
            QCOMPARE(showing.printerDuring.orientation, during);
        QCOMPARE(showing.handleGiven, showing.windowHandle);
        QCOMPARE(m_printer->defaults.orientation, before);  // as it was, after report 2 too
        QCOMPARE(m_printer->writes.size(), writes);
        for (const PrinterSettings::Defaults& written : m_printer->writes)
            QCOMPARE(written.media, media);  // the paper never changes
        QVERIFY(!Printers::settingsSaved);
    }

    void severalReportsInARowLeaveThePrinterAsItWas()
    {
        TestEnvironment env(TestEnvironment::DemoData);
        Showing showing;
        watch(showing);
        QList<int> seen;
        // Replaces watch's hook but keeps the A4 paper that watch set; it records only the
        // orientation each showing ran under.
        Printers::showModal = [&](ReportPreview&) { seen.append(m_printer->defaults.orientation); };
        for (int number : {1, 2, 3, 3, 1})
            Printers::ShowReport(number);
        // Each entry matches its own report, so every restore finished before the next switch.
        QCOMPARE(seen, (QList<int>{4, 3, 4, 4, 4}));
        QCOMPARE(m_printer->defaults.orientation, PrinterSettings::Portrait);
        QCOMPARE(m_printer->defaults.media, QStringLiteral("iso_a4_210x297mm"));
    }

    void printerPutBackWhenTheReportFails()
    {
        TestEnvironment env(TestEnvironment::DemoData);
        const QString viewSql =
            env.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'qryRep1B'")).toString();
        QVERIFY(!viewSql.isEmpty());
        // Report 1's child query is dropped, so its data fails to open after the printer has been
        // switched.
        env.exec(QStringLiteral("DROP VIEW qryRep1B"));
        Showing showing;
        watch(showing);

        QVERIFY_THROWS_EXCEPTION(DataError, Printers::ShowReport(1));
        QCOMPARE(showing.count, 0);
        QCOMPARE(m_printer->defaults.orientation, PrinterSettings::Portrait);
        // Two writes, the switch and the restore: the switch came before the data failed, and the
        // restore still ran while the exception left ShowReport.
        QCOMPARE(m_printer->writes.size(), 2);

        // The failed showing left the report connection open; the next one connects afresh and works.
        QVERIFY(de1);
        env.exec(viewSql);
        Printers::ShowReport(1);
        QCOMPARE(showing.count, 1);
        QCOMPARE(showing.printerDuring.orientation, PrinterSettings::Landscape);
        QCOMPARE(m_printer->defaults.orientation, PrinterSettings::Portrait);
    }

    void settingsThatCannotBeStoredStillShowTheReport()
    {
        TestEnvironment env(TestEnvironment::DemoData);
        // Every write throws, so the printer cannot be switched; the report must still appear and
        // the printer stay untouched.
        m_printer->unwritable = true;
        Showing showing;
        watch(showing);
        Printers::ShowReport(3);
        QCOMPARE(showing.count, 1);
        QCOMPARE(m_printer->defaults.orientation, PrinterSettings::Portrait);
        QVERIFY(!Printers::settingsSaved);
    }

    void reportConnectionIsMadeAfresh_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("showings");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2") << 2 << 1;
        QTest::newRow("3") << 3 << 1;
        // Numbers outside 1 to 3 show nothing, yet they still replace the connection and unload
        // de1.
        QTest::newRow("no such report") << 4 << 0;
        QTest::newRow("report 0") << 0 << 0;
    }

    void reportConnectionIsMadeAfresh()
    {
        QFETCH(int, number);
        QFETCH(int, showings);
        TestEnvironment env(TestEnvironment::DemoData);
        // Opens the shared contacts connection first, so the test can see ShowReport swap it for
        // another.
        cnContacts = Access1::OpenConnection();
        const ConnectionPtr before = cnContacts;
        Showing showing;
        watch(showing);

        Printers::ShowReport(number);

        QCOMPARE(showing.count, showings);
        QVERIFY(cnContacts && cnContacts != before && cnContacts->isOpen());
        QVERIFY(!de1);  // unloaded, its connection with it
        // The printer may only have been written when a report was actually shown.
        QVERIFY(m_printer->writes.isEmpty() || showings == 1);
        if (showings) {
            // The report connection is the data-shape provider prefix before the connection string
            // the application builds, so it points at the test's database file and not the fixed
            // default folder.
            QCOMPARE(showing.connectionText,
                     QStringLiteral("PROVIDER=MSDataShape;DATA ") + Access1::BuildConnectionString());
            QVERIFY(showing.connectionText.contains(env.databasePath()));
            QVERIFY(!showing.connectionText.contains(QStringLiteral("C:\\Telvarin")));
        }
    }

    void freshDataAtEveryShowing()
    {
        TestEnvironment env(TestEnvironment::DemoData);
        Showing showing;
        watch(showing);
        Printers::ShowReport(2);
        // The first showing's group count matches a live count of the parent view.
        const int groups = showing.parentRows;
        QCOMPARE(groups, env.scalar(QStringLiteral("SELECT count(*) FROM qryRep2A")).toInt());
        // A caller whose names start with a letter no one else's does adds a group to report 2.
        env.exec(QStringLiteral("INSERT INTO Contacts (FirstName, LastName) VALUES ('Øle', 'Ørsted')"));
        env.exec(
            QStringLiteral("INSERT INTO Calls (ContactID, CallDate, CallTime, Subject) SELECT max(ContactID), "
                           "'2026-03-09', '10:00:00', 'New' FROM Contacts"));
        // Recounted after the inserts; a larger number shows the new contact formed a new group.
        const int expected = env.scalar(QStringLiteral("SELECT count(*) FROM qryRep2A")).toInt();
        QVERIFY(expected > groups);
        Printers::ShowReport(2);
        // The second showing must see the new group, so nothing is cached between showings.
        QCOMPARE(showing.parentRows, expected);
    }

    void restoreWithNothingChangedTouchesNothing()
    {
        // Restoring before anything was switched, and again after a request of 0, must write
        // nothing; the window handle is still recorded.
        Printers::RestorePrinterOrientation();
        Printers::SetPrinterOrientation(42, 0);  // 0 keeps the orientation
        Printers::RestorePrinterOrientation();
        QVERIFY(m_printer->writes.isEmpty());
        QCOMPARE(Printers::reportWindowHandle, quintptr(42));
    }

    void noPrintServerMeansNoPrinter()
    {
        // The real spooler interface, with no server to ask: no printer, nothing stored, report shown.
        TestEnvironment env(TestEnvironment::DemoData);
        // nullptr puts back the real spooler interface, which now asks the server that
        // initTestCase named.
        Printers::setPrinterSettings(nullptr);
        QVERIFY(Printers::printerSettings().defaultPrinter().isEmpty());
        int shown = 0;
        Printers::paper = [] { return QPageSize(QPageSize::A4); };
        Printers::showModal = [&](ReportPreview&) { ++shown; };
        Printers::ShowReport(1);
        QCOMPARE(shown, 1);
        // No per-user options file appeared in the fake HOME, so nothing was stored.
        QVERIFY(!QFile::exists(m_home.path() + QStringLiteral("/.cups/lpoptions")));
    }

private:
    // Lives as long as the test object and is removed with it. It serves as HOME and as the folder
    // of the unreachable CUPS socket.
    QTemporaryDir m_home;
    std::shared_ptr<FakePrinterSettings> m_printer;
};

QTEST_MAIN(TestPrinters)
#include "tst_printers.moc"
