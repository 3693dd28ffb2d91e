// A click on a contact in the middle of the list that has 5,000 calls: the record form moves to it
// and the call log shows its calls. The raw side does what the click needs at least, on prepared
// statements in the same process: the contact's row by key and every cell of its calls.
#include "support/BenchRun.h"

#include "controls/ListView.h"
#include "database/Access1.h"
#include "main_window/Form1.h"

#include <sqlite3.h>
#include <QApplication>

namespace {

int rowOf(ListView* list, int key)
{
    auto finder = list->listModel()->recordset()->clone();
    finder->find(QStringLiteral("contactid=%1").arg(key));
    return finder->currentIndex();
}

void touchRow(sqlite3_stmt* statement, qint64& sink)
{
    for (int c = 0; c < sqlite3_column_count(statement); ++c)
        if (sqlite3_column_text(statement, c))
            sink += sqlite3_column_bytes(statement, c);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return BenchRun::Main(argc, argv, "Click a contact with 5,000 calls (ms)", [](int contacts) {
        BenchProgram program(contacts);
        program.start();
        Form1& form = program.form();
        const int target = BenchRun::MiddleContact(contacts);
        const int targetRow = rowOf(form.ListView1, target);
        const int otherRow = targetRow + 1;
        const int rounds = qEnvironmentVariableIntValue("TELVARIN_BENCH_ROUNDS") > 0
                               ? qEnvironmentVariableIntValue("TELVARIN_BENCH_ROUNDS")
                               : 7;
        const auto clickRow = [&](int row) {
            form.ListView1->select(row);
            form.ListView1_Click();
            QCoreApplication::processEvents();
        };
        const double click = BenchRun::MedianMs(rounds, [&] {
            clickRow(otherRow);
            clickRow(targetRow);
        });
        // The same rounds without the click on the target: what the click on the target adds.
        const double other = BenchRun::MedianMs(7, [&] { clickRow(otherRow); });

        clickRow(targetRow);
        sqlite3* db = nullptr;
        sqlite3_open_v2(qPrintable(BenchRun::Folder(contacts) + "/Contacts.mdb"), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* contact = nullptr;
        sqlite3_stmt* calls = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM Contacts WHERE ContactID = ?", -1, &contact, nullptr);
        sqlite3_prepare_v2(db, "SELECT ContactID, CallDate, CallTime, Subject, Notes FROM Calls WHERE ContactID = ?",
                           -1, &calls, nullptr);
        qint64 sink = 0;
        int callCount = 0;
        const double raw = BenchRun::MedianMs(7, [&] {
            sqlite3_bind_int(contact, 1, target);
            while (sqlite3_step(contact) == SQLITE_ROW)
                touchRow(contact, sink);
            sqlite3_reset(contact);
            sqlite3_bind_int(calls, 1, target);
            callCount = 0;
            while (sqlite3_step(calls) == SQLITE_ROW) {
                touchRow(calls, sink);
                ++callCount;
            }
            sqlite3_reset(calls);
        });
        sqlite3_finalize(contact);
        sqlite3_finalize(calls);
        sqlite3_close(db);
        BenchRun::Print("click a contact with 5,000 calls", contacts, click - other, raw);
        BenchRun::Note("  calls shown / read raw", contacts,
                       QStringLiteral("%1 / %2").arg(rsCalls ? rsCalls->recordCount() : -1).arg(callCount));
    });
}
