// Search "a" over the seventeen fields: the search window's Go, from the click to the filled result
// list, against a read-only scan of the same query with SQLite's built-in (ASCII-only) LIKE, stepping
// every matching row and touching the seven columns the list shows, in the same process.
#include "support/BenchRun.h"

#include "controls/ListView.h"
#include "main_window/Form1.h"
#include "search/Form4.h"

#include <sqlite3.h>
#include <QApplication>
#include <QLineEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return BenchRun::Main(argc, argv, "Search \"a\" over 17 columns (ms)", [](int contacts) {
        BenchProgram program(contacts);
        program.start();
        Form4 search(program.services, &program.form(), &program.form());
        search.show();
        search.Text1->setText(QStringLiteral("a"));
        const double go = BenchRun::MedianMs(5, [&] {
            search.PushButton3_Click();
            QCoreApplication::processEvents();
        });
        const int listed = search.ListView1->count();

        sqlite3* db = nullptr;
        sqlite3_open_v2(qPrintable(BenchRun::Folder(contacts) + "/Contacts.mdb"), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, Form4::SearchSql(QStringLiteral("a")).toUtf8().constData(), -1, &statement, nullptr);
        qint64 sink = 0;
        int rows = 0;
        const double raw = BenchRun::MedianMs(5, [&] {
            rows = 0;
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(statement); ++c)
                    if (sqlite3_column_text(statement, c))
                        sink += sqlite3_column_bytes(statement, c);
                ++rows;
            }
            sqlite3_reset(statement);
        });
        sqlite3_finalize(statement);
        sqlite3_close(db);
        BenchRun::Print("search \"a\", 17 columns", contacts, go, raw);
        BenchRun::Note("  rows listed / rows matched raw", contacts, QStringLiteral("%1 / %2").arg(listed).arg(rows));
    });
}
