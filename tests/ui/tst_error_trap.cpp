/*
 * Tests ErrorTrap, a callable that runs one step of a command under a line number and catches
 * whatever the step throws. It reports the failure through the environment's message service. Each
 * call returns true when the step finished and false when it threw, so a command can run its next
 * steps after a failure. A report is the error's text, a line break, the location given to the
 * trap followed by the line number, and a fixed closing request.
 */
#include "data/DataError.h"
#include "support/TestEnvironment.h"
#include "ui/ErrorTrap.h"

#include <QTest>
#include <stdexcept>

namespace {
// The location ends in a blank because the trap puts "at line N" directly after it.
const QString Location = "in Telvarin11/7/2013.Form1.PushButton1_Click ";
// This is the closing text that every report ends with.
const QString Request = "\r\rPlease email screenshot of this message to support@quillmere.example";
}  // namespace

class TestErrorTrap : public QObject {
    Q_OBJECT
private slots:
    void twoFailingStepsInOneCommand();
    void failureKinds_data();
    void failureKinds();
};

void TestErrorTrap::twoFailingStepsInOneCommand()
{
    TestEnvironment env(TestEnvironment::NoDatabase);
    QList<int> ran;
    QList<bool> results;

    // A command whose second and fourth lines fail: both are reported in turn, and every line after
    // a failure still runs.
    ErrorTrap trap(env.services, nullptr, Location);
    results << trap(100, [&] { ran << 100; });
    results << trap(102, [&] {
        ran << 102;
        throw DataError(3021, "Either BOF or EOF is True, or the current record has been deleted.");
        ran << -102;  // never reached: a failing line stops where it failed
    });
    results << trap(104, [&] { ran << 104; });
    results << trap(106, [&] {
        ran << 106;
        throw std::runtime_error("Division by zero");
    });
    results << trap(108, [&] { ran << 108; });

    QCOMPARE(ran, (QList<int>{100, 102, 104, 106, 108}));
    QCOMPARE(results, (QList<bool>{true, false, true, false, true}));
    // Two failures give exactly two boxes, shown in the order the failing steps ran.
    QCOMPARE(env.shown().size(), 2);
    QCOMPARE(env.shown()[0].text, "Either BOF or EOF is True, or the current record has been deleted.\r\n" + Location +
                                      "at line 102" + Request);
    QCOMPARE(env.shown()[1].text, "Division by zero\r\n" + Location + "at line 106" + Request);
    for (const MessageRequest& box : env.shown()) {
        QCOMPARE(box.icon, QMessageBox::Warning);
        // Each report is a warning box with only an OK button and the same title.
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.title, QString("Application Error"));
    }
}

// kind selects what the step throws: 0 a DataError, 1 a standard exception, 2 a plain int. The int
// carries no text, so in that row the description is the text the trap must supply on its own.
void TestErrorTrap::failureKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("description");
    QTest::newRow("data layer") << 0 << "Could not find file 'C:\\Telvarin\\Contacts.mdb'.";
    QTest::newRow("standard exception") << 1 << "Überlauf: 40000 > 32767";
    QTest::newRow("anything else") << 2 << "Unknown error";
    // An empty description still produces the full report, which then begins with the line break.
    QTest::newRow("empty description") << 0 << "";
}

void TestErrorTrap::failureKinds()
{
    QFETCH(int, kind);
    QFETCH(QString, description);
    TestEnvironment env(TestEnvironment::NoDatabase);
    ErrorTrap trap(env.services, nullptr, "in Telvarin11/7/2013.Form4.PushButton2_Click ");
    const bool ok = trap(112, [&] {
        if (kind == 0)
            throw DataError(3024, description);
        if (kind == 1)
            throw std::overflow_error(description.toStdString());
        throw 42;
    });
    QVERIFY(!ok);
    QCOMPARE(env.shownTexts(),
             QStringList{description + "\r\nin Telvarin11/7/2013.Form4.PushButton2_Click at line 112" + Request});
}

QTEST_MAIN(TestErrorTrap)
#include "tst_error_trap.moc"
