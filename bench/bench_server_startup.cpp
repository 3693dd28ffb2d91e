// Start-up with 100,000 contacts on the local server, to the shown main window, and a save of the
// current contact, each beside the same on the file in the same run (a ratio; the aim is under 2).
// Each start-up runs in a process of its own, file and server taking turns.
#include "support/LargeDatabase.h"
#include "support/PrivateServer.h"

#include "controls/BoundTextBox.h"
#include "controls/ListView.h"
#include "data/DataError.h"
#include "database/Access1.h"
#include "database/ServerSchema.h"
#include "main_window/Form1.h"
#include "ui/Services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The child's third output field must equal this count, or that start-up is reported as failed.
constexpr int Contacts = 100000;
constexpr int CallsTotal = 100000;
// Each round runs the file child, then the server child, so the two stores alternate.
constexpr int Rounds = 3;
constexpr int Saves = 20;

// Empty input gives 0, which the ratios below print as 0 rather than dividing by it.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One start-up on the folder's Contacts.mdb, or on the server when `server` is given: prints
// "<start-up ms> <median save ms> <contacts listed>".
int measure(const QString& folder, const QString& server)
{
    // Settings go to ini files under the benchmark folder, and every child reads the same
    // settings.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder + "/settings");
    {
        QSettings settings("Quillmere", "Telvarin");
        settings.setValue("Telvarin/ShowAgain", "1");  // no splash: its wait is not start-up work
    }
    // An empty server string, as in the file child, leaves the program on the folder's file.
    Access1::setProgramFolder(folder);
    Access1::setServer(server);
    Services services = Services::real();
    services.programFolder = [folder] { return folder; };
    // Any message is answered with its default button and logged to stderr, so the run goes on
    // without a window waiting.
    services.message = [](QWidget*, const MessageRequest& request) {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(request.text));
        return request.defaultButton;
    };
    // The timed start-up covers the form's construction, Form_Load and show, up to the native
    // window being exposed.
    QElapsedTimer timer;
    timer.start();
    Form1 form(services);
    form.Form_Load();
    form.show();
    // Polls events in 5 ms slices until the window system reports the window exposed.
    while (!form.windowHandle() || !form.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double startup = timer.nsecsElapsed() / 1e6;

    std::vector<double> saves;
    // Each save changes Notes on the current contact, and only the update itself is timed.
    for (int i = 0; i < Saves; ++i) {
        rsContacts->setField("Notes", QString("saved %1").arg(i));
        timer.restart();
        rsContacts->update();
        saves.push_back(timer.nsecsElapsed() / 1e6);
    }
    // Typing a name: every keystroke renames the contact on screen, which reopens its call log.
    auto* box = qobject_cast<BoundTextBox*>(form.Text1[0]);
    box->setFocus();
    std::vector<double> keystrokes;
    for (const QChar c : QStringLiteral("abcdefghijklmnopqrst")) {
        // Key_A plus the letter's offset: 'c' gives Key_C, with the letter itself as the event
        // text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, QString(c));
        timer.restart();
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
        // Processing events inside the timing counts any deferred work the keystroke queued.
        QCoreApplication::processEvents();
        keystrokes.push_back(timer.nsecsElapsed() / 1e6);
    }
    // Discards the pending edit left by the typed name before the figures are printed.
    rsContacts->cancelUpdate();
    std::printf("%.1f %.3f %d %.3f\n", startup, median(saves), form.ListView1->count(), median(keystrokes));
    form.endProgram = [] {};
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc >= 3 && QByteArray(argv[1]) == "--measure") {
        QApplication app(argc, argv);
        return measure(QString::fromUtf8(argv[2]), argc > 3 ? QString::fromUtf8(argv[3]) : QString());
    }
    QCoreApplication app(argc, argv);
    PrivateServer server;
    if (!server.available()) {
        std::printf("bench_server_startup: skipped: no server (%s)\n", qPrintable(server.why()));
        return 0;
    }
    // The temporary folder holds the file, the children's settings and their copy of the database,
    // and is removed when main returns.
    QTemporaryDir dir;
    QString uri;
    try {
        QElapsedTimer timer;
        timer.start();
        // The file is built first and the server is filled from it, so both stores hold the same
        // rows.
        MakeLargeDatabase(dir.path(), Contacts, CallsTotal);
        uri = server.createDatabase("startup");
        ServerSchema::Create(uri, dir.path() + "/Contacts.mdb");
        std::printf("bench_server_startup: %d contacts, %d calls in the file and on the server, made in %.1f s\n",
                    Contacts, CallsTotal, timer.nsecsElapsed() / 1e9);
    } catch (const DataError& error) {
        std::printf("bench_server_startup: %s\n", qPrintable(error.description()));
        return 0;
    }
    std::vector<double> startups[2];
    std::vector<double> saves[2];
    std::vector<double> keystrokes[2];
    for (int round = 0; round < Rounds; ++round) {
        for (int store = 0; store < 2; ++store) {
            QProcess child;
            child.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
            QStringList arguments{"--measure", dir.path()};
            if (store == 1)
                arguments << uri;
            child.start(QCoreApplication::applicationFilePath(), arguments);
            // A child gets up to 5 minutes; one cut off has short or empty output and is reported
            // below.
            child.waitForFinished(300000);
            const QStringList figures = QString::fromUtf8(child.readAllStandardOutput()).split(' ');
            // A failed start-up is skipped, so that store's medians rest on fewer rounds.
            if (figures.size() < 3 || figures[2].trimmed().toInt() != Contacts) {
                std::printf("  a start-up on the %s failed: %s %s\n", store ? "server" : "file",
                            qPrintable(figures.join(' ')), child.readAllStandardError().constData());
                continue;
            }
            startups[store].push_back(figures[0].toDouble());
            saves[store].push_back(figures[1].toDouble());
            // value(3) gives an empty string, and so 0, when the keystroke field is missing.
            keystrokes[store].push_back(figures.value(3).toDouble());
        }
    }
    const double fileStart = median(startups[0]), serverStart = median(startups[1]);
    const double fileSave = median(saves[0]), serverSave = median(saves[1]);
    // A file median of 0, when no file start-up succeeded, prints a ratio of 0.
    std::printf("  start-up to the shown main window: file %.0f ms, server %.0f ms, ratio %.2f (aim < 2)\n", fileStart,
                serverStart, fileStart > 0 ? serverStart / fileStart : 0);
    std::printf("  save of the current contact: file %.2f ms, server %.2f ms, ratio %.2f (aim < 2)\n", fileSave,
                serverSave, fileSave > 0 ? serverSave / fileSave : 0);
    const double fileKey = median(keystrokes[0]), serverKey = median(keystrokes[1]);
    std::printf("  keystroke in the first-name box (the call log reopened): file %.2f ms, server %.2f ms, ratio %.2f\n",
                fileKey, serverKey, fileKey > 0 ? serverKey / fileKey : 0);
    return 0;
}
