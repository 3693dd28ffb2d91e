// Start-up: from constructing the main window to its being on screen with the contact list filled,
// against the least a Qt program showing the contacts does: an empty window shown plus a read-only
// scan of Contacts touching every cell, in the same process, after one warm-up of each.
#include "support/BenchRun.h"

#include "controls/ListView.h"
#include "main_window/Form1.h"

#include <sqlite3.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

namespace {

double emptyWindowAndScan(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    {
        QWidget window;
        window.resize(720, 700);
        window.show();
        while (!window.windowHandle() || !window.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Contacts", -1, &statement, nullptr);
    qint64 sink = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            if (sqlite3_column_text(statement, c))
                sink += sqlite3_column_bytes(statement, c);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return BenchRun::Main(argc, argv, "Start-up to the shown main window (ms)", [](int contacts) {
        const QString path = BenchRun::Folder(contacts) + "/Contacts.mdb";
        emptyWindowAndScan(path);  // warm-up: the platform's first window, the file in the page cache
        {
            BenchProgram warm(contacts);
            warm.start();
        }
        int listed = 0;
        const double raw = BenchRun::MedianMs(3, [&] { emptyWindowAndScan(path); });
        const double program = BenchRun::MedianMs(3, [&] {
            BenchProgram measured(contacts);
            measured.start();
            listed = measured.form().ListView1->count();
        });
        BenchRun::Print("start-up", contacts, program, raw);
        BenchRun::Note("  contacts listed", contacts, QString::number(listed));
    });
}
