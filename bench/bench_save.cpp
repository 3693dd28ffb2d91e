// Save Contact on a contact in the middle of the list after one field was changed: the program's
// whole command (store, confirmation, list update, selection) against the raw store of the same
// change: one prepared UPDATE of the row by key on an open connection, committed, in the same process.
#include "support/BenchRun.h"

#include "controls/ListView.h"
#include "database/Access1.h"
#include "main_window/Form1.h"

#include <sqlite3.h>
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return BenchRun::Main(argc, argv, "Save one contact (ms)", [](int contacts) {
        BenchProgram program(contacts);
        program.start();
        Form1& form = program.form();
        // A contact with a type near the middle: Save refuses one without.
        const int row = [&] {
            auto finder = rsContacts->clone();
            finder->setAbsolutePosition(contacts / 2);
            while (finder->field(QStringLiteral("ContactTypeID")).isNull())
                finder->moveNext();
            return finder->currentIndex();
        }();
        form.ListView1->select(row);
        form.ListView1_Click();
        const int key = rsContacts->field(QStringLiteral("ContactID")).toInt();
        int round = 0;
        const double save = BenchRun::MedianMs(9, [&] {
            rsContacts->setField(QStringLiteral("City"), QStringLiteral("Saved %1").arg(++round));
            form.PushButton1_Click(6);
            QCoreApplication::processEvents();
        });

        sqlite3* db = nullptr;
        sqlite3_open(qPrintable(BenchRun::Folder(contacts) + "/Contacts.mdb"), &db);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db, "UPDATE Contacts SET City = ? WHERE ContactID = ?", -1, &update, nullptr);
        const double raw = BenchRun::MedianMs(9, [&] {
            const QByteArray city = QStringLiteral("Saved %1").arg(++round).toUtf8();
            sqlite3_bind_text(update, 1, city.constData(), int(city.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(update, 2, key);
            sqlite3_step(update);
            sqlite3_reset(update);
        });
        sqlite3_finalize(update);
        sqlite3_close(db);
        BenchRun::Print("save one contact", contacts, save, raw);
        BenchRun::Note("  beyond the store", contacts,
                       QString::asprintf("%.2f ms; %d rows listed, row %d selected, %d confirmations", save - raw,
                                         form.ListView1->count(), form.ListView1->selectedIndex(), program.messages));
    });
}
