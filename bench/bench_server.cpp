// The server against the file, in the same run: 100,000 contacts (and 1,000,000 with
// TELVARIN_BENCH_MILLION) with two calls each and 5,000 more on the contact in the middle, the same
// rows in the benchmark's file and on a private PostgreSQL server on this machine. For each store a
// process of its own measures what a user's session does: start-up to the shown main window, the
// resident memory then, a click on the contact with 5,000 calls, a save through the window (its
// message box shown), a search for "a" to the filled list, and report 2 from its button to the preview
// with page 1 shown. File and server take turns, three rounds; medians and their ratio.
#include "support/BenchRun.h"
#include "support/PrivateServer.h"

#include "controls/ListView.h"
#include "data/DataError.h"
#include "data/postgres/PostgresBackend.h"
#include "database/Access1.h"
#include "database/ServerSchema.h"
#include "main_window/Form1.h"
#include "reports/Form3.h"
#include "reports/Printers.h"
#include "reports/engine/ReportPreview.h"
#include "search/Form4.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rounds = 3;
const std::array<const char*, 7> kFigures = {"start-up to the shown window (ms)",
                                             "resident memory after start-up (MiB)",
                                             "click a contact with 5,000 calls (ms)",
                                             "save through the window (ms)",
                                             "search \"a\", list filled (ms)",
                                             "report 2, first page shown (ms)",
                                             "contacts' row store (MiB)"};
const std::array<const char*, 7> kAims = {"", "<= 1.2x", "", "", "<= 1.5x", "<= 2x, < 1 s", ""};

double timed(const std::function<void()>& f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return timer.nsecsElapsed() / 1e6;
}

// One session on the file (no server given) or on the server: prints the figures in kFigures' order.
int measure(int contacts, const QString& server)
{
    BenchProgram program(contacts);
    Access1::setServer(server);
    // A statement limit past the slowest step on a loaded machine, so that every figure comes out.
    PostgresBackend::setWaits(10, 300);
    const double startup = program.start();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const double resident = BenchRun::ResidentBytes() / 1048576.0;
    const double store = rsContacts->memoryUsage() / 1048576.0;
    Form1& form = program.form();

    auto finder = rsContacts->clone();
    finder->find(QStringLiteral("contactid=%1").arg(BenchRun::MiddleContact(contacts)));
    const int target = finder->currentIndex();
    const auto clickRow = [&](int row) {
        form.ListView1->select(row);
        form.ListView1_Click();
        QCoreApplication::processEvents();
    };
    clickRow(target + 1);
    std::vector<double> clicks;
    for (int i = 0; i < 5; ++i) {
        clicks.push_back(timed([&] { clickRow(target); }));
        clickRow(target + 1);
    }
    std::sort(clicks.begin(), clicks.end());

    // The save: a contact with a type, one field changed, the box shown and closed.
    finder->setAbsolutePosition(contacts / 3);
    while (finder->field(QStringLiteral("ContactTypeID")).isNull())
        finder->moveNext();
    clickRow(finder->currentIndex());
    program.showMessageBoxes();
    std::vector<double> saves;
    for (int i = 0; i < 6; ++i) {
        rsContacts->setField(QStringLiteral("City"), QStringLiteral("Saved %1").arg(i));
        saves.push_back(timed([&] {
            form.PushButton1_Click(6);
            QCoreApplication::processEvents();
        }));
    }
    saves.erase(saves.begin());
    std::sort(saves.begin(), saves.end());

    Form4 search(program.services, &form, &form);
    search.show();
    search.Text1->setText(QStringLiteral("a"));
    std::vector<double> searches;
    for (int i = 0; i < 3; ++i)
        searches.push_back(timed([&] {
            search.PushButton3_Click();
            QCoreApplication::processEvents();
        }));
    std::sort(searches.begin(), searches.end());
    search.close();

    Form3 reports(program.services, &form);
    reports.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    double report = 0;
    Printers::showModal = [&](ReportPreview& preview) {
        preview.show();
        while (!preview.windowHandle() || !preview.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        report = timer.nsecsElapsed() / 1e6;
        preview.close();
    };
    timer.start();
    reports.PushButton1_Click(1);

    std::printf("%.2f %.1f %.2f %.2f %.1f %.1f %.1f %d\n", startup, resident, clicks[clicks.size() / 2],
                saves[saves.size() / 2], searches[searches.size() / 2], report, store, form.ListView1->count());
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void compare(int contacts, PrivateServer& server)
{
    const QString folder = BenchRun::Folder(contacts);
    QString uri;
    try {
        QElapsedTimer timer;
        timer.start();
        uri = server.createDatabase(QStringLiteral("contacts%1").arg(contacts));
        // Copying a million contacts and building their indexes takes minutes on a loaded machine.
        PostgresBackend::setWaits(10, 3600);
        ServerSchema::Create(uri, folder + QStringLiteral("/Contacts.mdb"));
        std::printf("%d contacts copied to the server in %.1f s\n", contacts, timer.nsecsElapsed() / 1e9);
    } catch (const DataError& error) {
        std::printf("%d contacts: the server copy failed: %s\n", contacts, qPrintable(error.description()));
        return;
    }
    std::array<std::vector<double>, kFigures.size()> figures[2];
    for (int round = 0; round < Rounds; ++round) {
        for (int side = 0; side < 2; ++side) {
            QProcess child;
            QStringList arguments{QStringLiteral("--measure"), QString::number(contacts)};
            if (side == 1)
                arguments << uri;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), arguments);
            child.waitForFinished(-1);
            const QStringList values = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(u' ');
            if (values.size() != int(kFigures.size()) + 1 || values.last().toInt() != contacts) {
                std::printf("  a session on the %s failed: %s\n", side ? "server" : "file",
                            qPrintable(values.join(u' ')));
                continue;
            }
            for (size_t i = 0; i < kFigures.size(); ++i)
                figures[side][i].push_back(values[int(i)].toDouble());
        }
    }
    for (size_t i = 0; i < kFigures.size(); ++i) {
        const double file = median(figures[0][i]), onServer = median(figures[1][i]);
        std::printf("%-40s %9d contacts  file %10.1f  server %10.1f  ratio %6.2f  %s\n", kFigures[i], contacts, file,
                    onServer, file > 0 ? onServer / file : 0.0, kAims[i]);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc >= 3 && QByteArray(argv[1]) == "--measure") {
        QApplication app(argc, argv);
        return measure(QByteArray(argv[2]).toInt(), argc > 3 ? QString::fromUtf8(argv[3]) : QString());
    }
    QCoreApplication app(argc, argv);
    std::printf("== The server against the file, side by side\n");
    PrivateServer server;
    if (!server.available()) {
        std::printf("bench_server: skipped: no server (%s)\n", qPrintable(server.why()));
        return 0;
    }
    std::vector<int> sizes = BenchRun::Sizes();
    if (qgetenv("TELVARIN_BENCH_SIZES").isEmpty())
        sizes.erase(std::remove(sizes.begin(), sizes.end(), 10000), sizes.end());
    for (int contacts : sizes) {
        BenchRun::Folder(contacts);
        compare(contacts, server);
    }
    return 0;
}
