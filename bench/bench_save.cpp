// Save Contact on a contact in the middle of the list after one field was changed, the way the user
// does it: the button's whole command through the window (store, the "saved." message box shown and
// closed, the list's row updated, the selection kept), in wall clock and processor time, against the
// raw store of the same change: one prepared UPDATE of the row by key on an open connection,
// committed, in the same process, the two taking turns.
#include "support/BenchRun.h"

#include "controls/ListView.h"
#include "database/Access1.h"
#include "main_window/Form1.h"

#include <sqlite3.h>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return BenchRun::Main(argc, argv, "Save one contact through the window (ms)", [](int contacts) {
        BenchProgram program(contacts);
        program.start();
        program.showMessageBoxes();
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

        sqlite3* db = nullptr;
        sqlite3_open(qPrintable(BenchRun::Folder(contacts) + "/Contacts.mdb"), &db);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db, "UPDATE Contacts SET City = ? WHERE ContactID = ?", -1, &update, nullptr);

        int round = 0;
        std::vector<double> save, saveCpu, raw, rawCpu;
        const auto timed = [](std::vector<double>& wall, std::vector<double>& cpu, const auto& f) {
            QElapsedTimer timer;
            const double cpuStart = BenchRun::CpuMs();
            timer.start();
            f();
            wall.push_back(timer.nsecsElapsed() / 1e6);
            cpu.push_back(BenchRun::CpuMs() - cpuStart);
        };
        for (int i = 0; i < 10; ++i) {
            rsContacts->setField(QStringLiteral("City"), QStringLiteral("Saved %1").arg(++round));
            timed(save, saveCpu, [&] {
                form.PushButton1_Click(6);
                QCoreApplication::processEvents();
            });
            timed(raw, rawCpu, [&] {
                const QByteArray city = QStringLiteral("Saved %1").arg(++round).toUtf8();
                sqlite3_bind_text(update, 1, city.constData(), int(city.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(update, 2, key);
                sqlite3_step(update);
                sqlite3_reset(update);
            });
        }
        save.erase(save.begin());  // the first box shown loads its style and icons
        saveCpu.erase(saveCpu.begin());
        sqlite3_finalize(update);
        sqlite3_close(db);
        BenchRun::Print("save one contact, wall clock", contacts, median(save), median(raw));
        BenchRun::Print("save one contact, processor time", contacts, median(saveCpu), median(rawCpu));
        BenchRun::Note("  ", contacts,
                       QString::asprintf("%d rows listed, row %d selected, %d message boxes shown; accessibility %s",
                                         form.ListView1->count(), form.ListView1->selectedIndex(), program.messages,
                                         QAccessible::isActive() ? "on" : "off"));
    });
}
