// Report 2 (call history, every call of every contact): the time from the click on its button in the
// Reports window to its preview window shown with the first page painted (the connection opened,
// the rows read, the progress window, the layout the preview waits for, the window exposed), and
// to the whole layout. Against the cheapest raw reads the same page needs, through the SQLite C API
// in the same process: three columns of every contact read once, the first N names by the report's
// order kept in a bounded heap (N = the calls on page 1, no fewer than its contacts), and their calls
// read through the key until the page's calls are read; for the whole layout, every row of both
// queries. Program and raw side take turns.
#include "support/BenchRun.h"

#include "database/Access1.h"
#include "reports/DataEnvironment.h"
#include "reports/DataReport2.h"
#include "reports/Form3.h"
#include "reports/Printers.h"
#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportPreview.h"
#include "ui/Services.h"

#include <sqlite3.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

qint64 touchRow(sqlite3_stmt* statement)
{
    qint64 sink = 0;
    for (int c = 0; c < sqlite3_column_count(statement); ++c)
        if (sqlite3_column_text(statement, c))
            sink += sqlite3_column_bytes(statement, c);
    return sink;
}

qint64 stepAll(sqlite3* db, const char* sql, int* rows)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    qint64 sink = 0;
    *rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        sink += touchRow(statement);
        ++*rows;
    }
    sqlite3_finalize(statement);
    return sink;
}

// The name a contact is filed under, as the report orders it: last name, then first name, case
// folded (ASCII, the cheapest fold there is; the program folds every alphabet).
void filedName(sqlite3_stmt* row, std::string& key)
{
    key.clear();
    for (int column : {1, 2}) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
        if (!text)
            continue;
        while (*text == ' ')
            ++text;
        for (; *text; ++text)
            key.push_back(char(*text >= 'A' && *text <= 'Z' ? *text + 32 : *text));
        key.push_back('\x01');
    }
}

// The first page's rows the cheapest raw way: one pass over three columns of every contact keeping
// the first `wanted` names in a bounded heap, then their calls by key in the report's order, until
// `calls` calls are read. Returns the calls read.
int rawFirstPage(sqlite3* db, int wanted, int calls, qint64& sink)
{
    using Entry = std::pair<std::string, int>;
    std::vector<Entry> heap;  // a max-heap: its front is the last name kept
    heap.reserve(size_t(wanted) + 1);
    sqlite3_stmt* names = nullptr;
    sqlite3_prepare_v2(db, "SELECT ContactID, LastName, FirstName FROM Contacts", -1, &names, nullptr);
    std::string key;
    while (sqlite3_step(names) == SQLITE_ROW) {
        filedName(names, key);
        if (int(heap.size()) == wanted && key >= heap.front().first)
            continue;
        heap.emplace_back(key, sqlite3_column_int(names, 0));
        std::push_heap(heap.begin(), heap.end());
        if (int(heap.size()) > wanted) {
            std::pop_heap(heap.begin(), heap.end());
            heap.pop_back();
        }
    }
    sqlite3_finalize(names);
    std::sort_heap(heap.begin(), heap.end());

    sqlite3_stmt* byKey = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT CallDate, CallTime, Subject, Notes, ContactID FROM Calls WHERE ContactID = ? "
                       "ORDER BY CallDate, CallTime, CallID",
                       -1, &byKey, nullptr);
    int read = 0;
    for (const Entry& entry : heap) {
        if (read >= calls)
            break;
        sqlite3_bind_int(byKey, 1, entry.second);
        while (sqlite3_step(byKey) == SQLITE_ROW) {
            sink += touchRow(byKey);
            ++read;
        }
        sqlite3_reset(byKey);
    }
    sqlite3_finalize(byKey);
    return read;
}

struct Shown {
    double wallMs = 0;
    double cpuMs = 0;
    int details = 0;  // calls on page 1
    int groups = 0;   // letters on page 1
    int pages = 0;    // laid out when the window opened
};

// The user's click on "Report 2" in the Reports window, to its preview window shown with page 1
// painted; the window is then closed as the user would.
Shown showReport(Form3& reports)
{
    Shown shown;
    QElapsedTimer timer;
    const double cpu = cpuMs();
    timer.start();
    Printers::showModal = [&](ReportPreview& preview) {
        preview.show();
        while (!preview.windowHandle() || !preview.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        shown.wallMs = timer.nsecsElapsed() / 1e6;
        shown.cpuMs = cpuMs() - cpu;
        const ReportDocument& document = *preview.document();
        for (const ReportDocument::Placement& placement : document.page(0).placements) {
            const SectionRole role = document.definition().sections[size_t(placement.section)].role;
            shown.details += role == SectionRole::Detail ? 1 : 0;
            shown.groups += role == SectionRole::GroupHeader ? 1 : 0;
        }
        shown.pages = document.pageCount();
        preview.close();
    };
    reports.PushButton1_Click(1);
    Printers::showModal = nullptr;
    return shown;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return BenchRun::Main(
        argc, argv, "Report 2, first page through the Reports window, and whole layout (ms)", [](int contacts) {
            QTemporaryDir settingsFolder;
            QSettings::setDefaultFormat(QSettings::IniFormat);
            QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
            const QString folder = BenchRun::Folder(contacts);
            Access1::setProgramFolder(folder);
            Services services = Services::real();
            services.programFolder = [folder] { return folder; };
            const QString path = folder + "/Contacts.mdb";
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
            int rows = 0;
            // Both tables read once, so that both sides find every page in the cache.
            stepAll(db, "SELECT count(LastName), count(FirstName) FROM Contacts", &rows);
            stepAll(db, "SELECT count(Subject), count(Notes) FROM Calls", &rows);

            Form3 reports(services);
            reports.show();
            QCoreApplication::processEvents();
            showReport(reports);  // warm-up: the platform's first dialogs, fonts

            // Program and raw side take turns; the median of each.
            std::vector<double> program, programCpu, raw, rawCpu;
            Shown shown;
            int rawCalls = 0;
            qint64 sink = 0;
            for (int round = 0; round < 3; ++round) {
                shown = showReport(reports);
                program.push_back(shown.wallMs);
                programCpu.push_back(shown.cpuMs);
                QElapsedTimer timer;
                const double cpu = cpuMs();
                timer.start();
                rawCalls = rawFirstPage(db, std::max(shown.details, 1), shown.details, sink);
                raw.push_back(timer.nsecsElapsed() / 1e6);
                rawCpu.push_back(cpuMs() - cpu);
            }
            const auto median = [](std::vector<double> values) {
                std::sort(values.begin(), values.end());
                return values[values.size() / 2];
            };
            BenchRun::Print("report 2: first page shown", contacts, median(program), median(raw));
            BenchRun::Print("  of which processor time", contacts, median(programCpu), median(rawCpu));
            BenchRun::Note("  ", contacts,
                           QString::asprintf("%d letters and %d calls on page 1 (raw read %d calls); %d pages laid out "
                                             "when the window opened",
                                             shown.groups, shown.details, rawCalls, shown.pages));

            // The whole layout as the preview finishes it, against every row of both queries.
            QElapsedTimer timer;
            timer.start();
            DataEnvironment environment;
            environment.Cn1.ConnectionString =
                QStringLiteral("PROVIDER=MSDataShape;DATA ") + Access1::BuildConnectionString();
            environment.Cn1.Open();
            ReportDocument document(DataReport2::Layout(), environment.cm2(), QDateTime::currentDateTime());
            document.layout(QPageSize(QPageSize::A4));
            const double whole = timer.nsecsElapsed() / 1e6;
            int parents = 0;
            timer.restart();
            stepAll(db, "SELECT * FROM qryRep2A", &parents);
            stepAll(db, "SELECT * FROM qryRep2B", &rows);
            const double rawWhole = timer.nsecsElapsed() / 1e6;
            sqlite3_close(db);
            BenchRun::Print("report 2: whole layout", contacts, whole, rawWhole);
            BenchRun::Note("  ", contacts, QString::asprintf("%d calls, %d pages", rows, document.pageCount()));
        });
}
