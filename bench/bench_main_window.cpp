// Main window figures with a large database: start-up to the shown window, a full rebuild of the
// contact list against a raw SQLite scan of the same table, and the call log reopened on every
// keystroke in a name box. Prints figures; never fails.

#include "support/LargeDatabase.h"

#include "app/Services.h"
#include "controls/BoundTextBox.h"
#include "controls/ListView.h"
#include "data/Access1.h"
#include "main_window/Form1.h"

#include <sqlite3.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Contacts and CallsTotal size the generated database. CallsOnOneContact more calls are then added
// to a single contact, so the keystroke test reopens a long call log. Rounds repeats the rebuild
// and both scans, and each is reported by its median.
constexpr int Contacts = 100000;
constexpr int CallsTotal = 200000;
constexpr int CallsOnOneContact = 3000;
constexpr int Rounds = 5;

// Sorts its own copy and takes index size/2. For the 5 rounds that is index 2, the third smallest
// value. For the 20 keystrokes it is index 10, the upper of the two middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The same seven columns read the plainest way SQLite offers: one statement, the text of each cell,
// kept as the list keeps it (copy) or only touched (no copy).
double rawScanMs(const QString& path, int* rows, bool copyCells)
{
    // The timer starts before open and prepare, so their cost is counted in the scan.
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Contacts", -1, &statement, nullptr);
    // Reserving Contacts entries keeps vector growth out of the timed loop.
    std::vector<QStringList> copy;
    copy.reserve(Contacts);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList cells;
        // These seven positions are the cells read per row, the same positions the recordset
        // benchmark walks.
        for (int column : {0, 1, 2, 4, 5, 8, 9}) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            // With copyCells false, sqlite3_column_text still runs and yields each cell's text.
            // Only the QString copy is skipped, and an empty list is still pushed so rows counts
            // every row.
            if (copyCells)
                cells.append(text ? QString::fromUtf8(text) : QString());
        }
        copy.push_back(std::move(cells));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    *rows = int(copy.size());
    return timer.nsecsElapsed() / 1e6;
}

// Inserts count calls for one contact in a single transaction, so there is one commit. Dates cycle
// through 2000 days from 2020-01-01. Times step 37 s within ten hours after 08:00; for example, i
// = 1000 gives 37000 % 36000 = 1000 s, which is 08:16:40.
void addCalls(const QString& path, int contact, int count)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Calls (ContactID, CallDate, CallTime, Subject, Notes) VALUES (?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    for (int i = 0; i < count; ++i) {
        const QByteArray date = QDate(2020, 1, 1).addDays(i % 2000).toString(Qt::ISODate).toUtf8();
        const QByteArray time = QTime(8, 0).addSecs((i * 37) % 36000).toString("HH:mm:ss").toUtf8();
        const QByteArray subject = QByteArray("Follow-up call number ") + QByteArray::number(i);
        sqlite3_bind_int(insert, 1, contact);
        // Length -1 reads up to the terminating NUL. SQLITE_TRANSIENT makes SQLite copy the text,
        // because these QByteArrays end with each loop pass. The fixed notes literal lives for the
        // whole program, so SQLITE_STATIC is enough for it.
        sqlite3_bind_text(insert, 2, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, time.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, subject.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, "Talked about the order.\nCall back next week.", -1, SQLITE_STATIC);
        // A failed insert is only reported; the loop goes on with the next call.
        if (sqlite3_step(insert) != SQLITE_DONE)
            std::printf("call not added: %s\n", sqlite3_errmsg(db));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv)
{
    // Line buffering makes each figure appear as soon as it is printed, even when stdout goes to a
    // pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Settings in both INI and native format are redirected into the temporary folder. The run
    // therefore neither reads nor changes the user's own settings.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path() + "/settings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path() + "/settings");
    {
        // The inner scope destroys this QSettings, which writes the value out before Form1 is
        // built.
        QSettings settings("Quillmere", "Telvarin");
        settings.setValue("Telvarin/ShowAgain", "1");  // no splash: its wait is not start-up work
    }

    QElapsedTimer timer;
    timer.start();
    // Making the database is timed on its own. The timer is restarted before the form, so start-up
    // excludes this work.
    const QString path = MakeLargeDatabase(dir.path(), Contacts, CallsTotal);
    std::printf("database: %d contacts, %d calls, made in %.0f ms\n", Contacts, CallsTotal, timer.nsecsElapsed() / 1e6);
    sqlite3* probe = nullptr;
    sqlite3_open(path.toUtf8().constData(), &probe);
    sqlite3_stmt* first = nullptr;
    // The lowest ContactID is the contact that receives the extra CallsOnOneContact calls.
    sqlite3_prepare_v2(probe, "SELECT min(ContactID) FROM Contacts", -1, &first, nullptr);
    sqlite3_step(first);
    const int firstContact = sqlite3_column_int(first, 0);
    sqlite3_finalize(first);
    sqlite3_close(probe);
    addCalls(path, firstContact, CallsOnOneContact);

    // The program folder is pointed at the folder the database was made in.
    Access1::setProgramFolder(dir.path());
    Services services = Services::real();
    services.programFolder = [&dir] { return dir.path(); };
    int boxes = 0;
    // Message boxes are replaced by a counter that prints the text and answers with the default
    // button, so no modal dialog halts the run.
    services.message = [&boxes](QWidget*, const MessageRequest& request) {
        ++boxes;
        std::printf("unexpected message: %s\n", qPrintable(request.text));
        return request.defaultButton;
    };

    timer.restart();
    Form1 form(services);
    form.Form_Load();
    form.show();
    // The loop waits until the window is exposed, spending at most 5 ms per event pass. Start-up
    // therefore covers construction, Form_Load, show and the first exposure.
    while (!form.windowHandle() || !form.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double startup = timer.nsecsElapsed() / 1e6;
    std::printf("start-up to the shown main window: %.0f ms (limit 1500 ms), %d contacts listed\n", startup,
                form.ListView1->count());

    std::vector<double> rebuilds;
    std::vector<double> scans;
    std::vector<double> bareScans;
    int scanned = 0;
    // Each round times one rebuild, then a copying scan and a bare scan. scanned is left holding
    // the last scan's row count.
    for (int round = 0; round < Rounds; ++round) {
        timer.restart();
        form.RebuildContactList();
        rebuilds.push_back(timer.nsecsElapsed() / 1e6);
        scans.push_back(rawScanMs(path, &scanned, true));
        bareScans.push_back(rawScanMs(path, &scanned, false));
    }
    const double rebuild = median(rebuilds);
    const double scan = median(scans);
    const double bare = median(bareScans);
    std::printf("RebuildContactList: median %.1f ms of %d (limit 500 ms)\n", rebuild, Rounds);
    std::printf("raw SQLite scan of %d rows, seven cells copied to strings: median %.1f ms, ratio %.2f (limit 3)\n",
                scanned, scan, rebuild / scan);
    std::printf("raw SQLite scan of %d rows, seven cells read, not copied: median %.1f ms, ratio %.2f\n", scanned, bare,
                rebuild / bare);

    // Typing in the first-name box reopens the call log of the current contact at every keystroke.
    form.ListView1->select(0);
    // Selecting row 0 and calling the click handler makes that row the current contact before
    // typing starts.
    form.ListView1_Click();
    auto* box = qobject_cast<BoundTextBox*>(form.Text1[0]);
    box->setFocus();
    std::vector<double> keystrokes;
    int reopened = 0;
    const QString typed = QStringLiteral("abcdefghijklmnopqrst");
    for (const QChar c : typed) {
        // The key code is taken from the letter's offset from 'a'; for example, 'c' gives
        // Qt::Key_A + 2. Only the lowercase letters a to t are typed.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, QString(c));
        // The call log counts as reopened when rsCalls points to a different Recordset after the
        // keystroke than before it.
        const Recordset* before = rsCalls.get();
        timer.restart();
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
        // Processing events inside the timed span lets work queued by the keystroke finish before
        // the time is read.
        QCoreApplication::processEvents();
        keystrokes.push_back(timer.nsecsElapsed() / 1e6);
        reopened += rsCalls.get() != before ? 1 : 0;
    }
    std::printf(
        "keystroke in the first-name box, %d calls on the contact, call log reopened at %d of %d keystrokes: "
        "median %.1f ms, worst %.1f ms\n",
        rsCalls ? rsCalls->recordCount() : 0, reopened, int(keystrokes.size()), median(keystrokes),
        *std::max_element(keystrokes.begin(), keystrokes.end()));
    // The edit the typed letters left on the current contact is cancelled, if a contacts recordset
    // is open.
    if (rsContacts)
        rsContacts->cancelUpdate();
    form.endProgram = [] {};
    return 0;
}
