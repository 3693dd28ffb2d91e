// Idle memory after start-up: the resident size of the program with its main window shown, against
// the contacts' text (every value of the Contacts table as SQLite gives it as text), which is the
// least any program listing and editing them in memory has to hold. The fixed cost of Qt (an empty
// shown window in the same process) is printed too, and the ratio without it.
#include "support/BenchRun.h"

#include "database/Access1.h"
#include "main_window/Form1.h"

#include <sqlite3.h>
#include <QApplication>
#include <QWidget>

namespace {

qint64 contactsText(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Contacts", -1, &statement, nullptr);
    const int columns = sqlite3_column_count(statement);
    qint64 bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c)
            if (sqlite3_column_text(statement, c))
                bytes += sqlite3_column_bytes(statement, c);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return BenchRun::Main(argc, argv, "Idle memory after start-up (MiB)", [](int contacts) {
        QWidget empty;
        empty.show();
        QCoreApplication::processEvents();
        const double qt = BenchRun::ResidentBytes() / 1048576.0;
        const double text = contactsText(BenchRun::Folder(contacts) + "/Contacts.mdb") / 1048576.0;

        BenchProgram program(contacts);
        program.start();
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        const double resident = BenchRun::ResidentBytes() / 1048576.0;
        BenchRun::Print("idle memory: program vs text", contacts, resident, text, "MiB");
        BenchRun::Print("idle memory beyond Qt vs text", contacts, resident - qt, text, "MiB");
        BenchRun::Note(
            "  of which the contacts' row store", contacts,
            QString::asprintf("%.1f MiB; an empty Qt window: %.1f MiB", rsContacts->memoryUsage() / 1048576.0, qt));
    });
}
