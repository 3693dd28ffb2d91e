// The main window's side of the softphone: "Call" on the current contact's numbers, calls logged by
// the softphone appearing in the shown call log without disturbing an edit, the caller window, and
// filing a call of an unknown number from Recent Calls.

#include "MainWindowFixture.h"
#include "telephony/NetstringReader.h"
#include "telephony/Softphone.h"
#include "telephony_windows/CallerWindow.h"
#include "telephony_windows/RecentCalls.h"

#include <QApplication>
#include <QJsonObject>
#include <QMenu>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>

class TestTelephony : public QObject {
    Q_OBJECT
private slots:
    void callDialsTheChosenNumber_data();
    void callDialsTheChosenNumber();
    void loggedCallShowsWithoutDisturbingAnEdit();
    void recentCallIsFiledWithTheContact();
};

namespace {

// The telephony settings of the test's own settings store (made by the window's environment).
void setTelephony(const QString& link = QString())
{
    // The same organisation and application names as the program, so the window reads what is
    // written here.
    QSettings settings(QStringLiteral("Quillmere"), QStringLiteral("Telvarin"));
    // Region GB lets national numbers such as "020 7946 0018" be written as "+44 20 7946 0018".
    settings.setValue(QStringLiteral("Telephony/Region"), QStringLiteral("GB"));
    // Without a link no softphone address is written, so nothing is dialled over a socket.
    if (!link.isEmpty())
        settings.setValue(QStringLiteral("Telephony/Link"), link);
}

}  // namespace

// Each row: the contact's numbers, the entry chosen when several are offered (-1: none offered), the
// address handed to the desktop ("" for none), and the note the started log entry carries.
void TestTelephony::callDialsTheChosenNumber_data()
{
    QTest::addColumn<QStringList>("numbers");  // work, extension, home, mobile
    // Index of the menu entry to pick; 99 is past any entry count, so the chooser returns nullptr
    // as a cancel would.
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("note");

    // With only one number no menu is offered, so choice is -1 and the number is dialled directly.
    QTest::newRow("one number is dialled at once")
        << QStringList{"", "", "020 7946 0018", ""} << -1 << "tel:+442079460018"
        << "Number: +44 20 7946 0018 (Home Phone)";
    // The extension goes into the address as ";ext=23" and into the note as "ext. 23".
    QTest::newRow("work with its extension")
        << QStringList{"(020) 7946 0100", "23", "", "07700 900123"} << 0 << "tel:+442079460100;ext=23"
        << "Number: +44 20 7946 0100 ext. 23 (Business Phone)";
    QTest::newRow("the mobile of several")
        << QStringList{"(020) 7946 0100", "23", "", "07700 900123"} << 1 << "tel:+447700900123"
        << "Number: +44 7700 900123 (Mobile Phone)";
    QTest::newRow("the choice cancelled") << QStringList{"(020) 7946 0100", "", "01632 960001", ""} << 99 << ""
                                          << "";
    // No number at all gives the refusal message and no log entry.
    QTest::newRow("no number") << QStringList{"", "", "", ""} << -1 << ""
                               << "";
}

void TestTelephony::callDialsTheChosenNumber()
{
    QFETCH(QStringList, numbers);
    QFETCH(int, choice);
    QFETCH(QString, uri);
    QFETCH(QString, note);
    MainWindow w;
    setTelephony();
    const int ann = w.addContact({{"FirstName", "Ann"},
                                  {"WorkPhone", numbers[0]},
                                  {"WorkExtension", numbers[1]},
                                  {"HomePhone", numbers[2]},
                                  {"MobilePhone", numbers[3]}});
    QVERIFY(w.load());
    int offered = 0;
    // Replaces the popup with a hook that records how many entries were offered and returns the
    // chosen one, or nullptr when the choice is out of range.
    w.form->chooseNumber = [&](QMenu& menu) -> QAction* {
        offered = int(menu.actions().size());
        return choice < offered ? menu.actions().at(choice) : nullptr;
    };
    // Ctrl+Shift+C starts the call on the current contact.
    QTest::keyClick(w.form.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // A menu is offered only on rows with a choice of 0 or more; -1 rows expect none.
    QCOMPARE(offered > 0, choice >= 0);
    QCOMPARE(w.env.openedPages(), uri.isEmpty() ? QStringList{} : QStringList{uri});
    const QList<QVariantList> calls =
        w.env.rows(QStringLiteral("SELECT Subject, Notes FROM Calls WHERE ContactID = %1").arg(ann));
    // A log entry is started only when a number was actually handed to the desktop.
    QCOMPARE(calls.size(), note.isEmpty() ? 0 : 1);
    if (!note.isEmpty()) {
        QCOMPARE(calls[0][0].toString(), QString("Outgoing call"));
        QCOMPARE(calls[0][1].toString(), note);
        QCOMPARE(w.gridColumn("Subject"), QStringList{"Outgoing call"});
    }
    // Concatenating all four numbers gives an empty string only when every one is empty.
    const bool refused = numbers.join(QString()).isEmpty();
    QCOMPARE(w.env.shownTexts(),
             refused ? QStringList{"This contact has no telephone number to call."} : QStringList{});
}

void TestTelephony::loggedCallShowsWithoutDisturbingAnEdit()
{
    // A local server plays the softphone; the window connects to it as a client after load.
    QTcpServer softphone;
    QVERIFY(softphone.listen(QHostAddress::LocalHost));
    MainWindow w;
    const int ann = w.addContact({{"FirstName", "Ann"}, {"LastName", "Lee"}, {"WorkPhone", "020 7946 0018"}});
    w.addCall(ann, "2026-01-05", "10:00:00", "Quote sent");
    setTelephony(QStringLiteral("127.0.0.1:%1").arg(softphone.serverPort()));
    QVERIFY(w.load());
    QTRY_VERIFY(softphone.hasPendingConnections());
    QTcpSocket* link = softphone.nextPendingConnection();
    QVERIFY(w.form->softphone());
    QTRY_VERIFY(w.form->softphone()->isLinked());
    QVERIFY(w.find<QLabel>("TelephonyStatus")->isVisible());

    // The user is typing in the record form when the call comes.
    BoundTextBox* city = w.box(12);
    w.retype(city, "Leeds");
    // Each event is one JSON object framed by NetstringReader::frame and flushed at once, so it
    // arrives without waiting.
    const auto send = [&](const QString& type) {
        link->write(NetstringReader::frame(QJsonObject{{"event", true},
                                                       {"class", "call"},
                                                       {"type", type},
                                                       {"id", "c1"},
                                                       {"direction", "incoming"},
                                                       {"peeruri", "sip:+442079460018@127.0.0.1"}}));
        link->flush();
    };
    send("CALL_INCOMING");
    CallerWindow* caller = nullptr;
    // The caller window is created as a child of the form when the incoming event arrives.
    QTRY_VERIFY((caller = w.form->findChild<CallerWindow*>()) != nullptr);
    QTRY_VERIFY(caller->isVisible());
    QCOMPARE(caller->NameLabel->text(), QString("Ann Lee"));
    QVERIFY(caller->LastCallLabel->text().contains("Quote sent"));
    // For the documentation: the window as the desktop shows it (run under xvfb-run with xcb).
    if (const QString shot = qEnvironmentVariable("TELVARIN_CALLER_SCREENSHOT"); !shot.isEmpty())
        QVERIFY(caller->grab().save(shot));
    // The keyboard stays where the user was typing.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(city));
    send("CALL_ESTABLISHED");
    // The call is logged when it closes, after the earlier "Quote sent" call in the grid.
    send("CALL_CLOSED");
    QTRY_COMPARE(w.gridColumn("Subject"), (QStringList{"Quote sent", "Incoming call"}));
    // The edit is still on screen and not stored behind the user's back.
    QCOMPARE(city->text(), QString("Leeds"));
    // City was never set by the setup, so NULL shows that the typed "Leeds" was not saved by the
    // logging.
    QVERIFY(w.env.scalar(QStringLiteral("SELECT City FROM Contacts WHERE ContactID = %1").arg(ann)).isNull());
    // Two calls: the one from the setup and the one just logged.
    QCOMPARE(w.env.scalar(QStringLiteral("SELECT count(*) FROM Calls WHERE ContactID = %1").arg(ann)).toInt(), 2);
    QVERIFY(caller->LastCallLabel->text().contains("logged"));
}

void TestTelephony::recentCallIsFiledWithTheContact()
{
    MainWindow w;
    setTelephony();
    const int bob = w.addContact("Bob", "Hart");
    w.env.exec(
        "INSERT INTO UnknownCalls (CallDate, CallTime, Subject, Notes, CallerNumber) VALUES ('2026-02-01', "
        "'09:30:00', 'Missed call', 'Number: +447700900999\nDuration 0:00', '+447700900999')");
    QVERIFY(w.load());
    QStringList listed;
    // Runs while Recent Calls is modal, because the test can act on the dialog only from inside
    // it.
    w.duringModal = [&](QDialog& window) {
        auto* recent = qobject_cast<RecentCalls*>(&window);
        QVERIFY(recent);
        // Column 2 of the list holds the subject.
        listed.append(recent->CallList->item(0, 2)->text());
        QVERIFY(recent->cmdAttach->isEnabled());
        // Attach files the call with the current contact; Bob is the only contact, so the call
        // goes to him.
        QTest::mouseClick(recent->cmdAttach, Qt::LeftButton);
        QCOMPARE(recent->CallList->rowCount(), 0);
    };
    w.form->findChild<QAction*>("mnuRecentCalls")->trigger();
    QCOMPARE(listed, QStringList{"Missed call"});
    // Filing moves the row: it leaves UnknownCalls and appears in Calls.
    QCOMPARE(w.env.scalar("SELECT count(*) FROM UnknownCalls").toInt(), 0);
    const QList<QVariantList> rows =
        w.env.rows(QStringLiteral("SELECT CallDate, CallTime, Subject FROM Calls WHERE ContactID = %1").arg(bob));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][2].toString(), QString("Missed call"));
    QTRY_COMPARE(w.gridColumn("Subject"), QStringList{"Missed call"});
}

QTEST_MAIN(TestTelephony)
#include "tst_telephony.moc"
