/*
 * Shared support for the benchmark programs. Sizes picks the contact counts, Folder builds one
 * database per count and reuses it, and Main runs the executable again once per size as a child
 * whose output is passed through; MedianMs, Print and Note time and report. BenchProgram opens the
 * main window over such a database, with settings in a temporary directory and message boxes
 * answered without showing them. start must run before form(), which dereferences the window that
 * start creates.
 */
#include "BenchRun.h"

#include "LargeDatabase.h"

#include <sqlite3.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace BenchRun {

std::vector<int> Sizes()
{
    // A non-empty TELVARIN_BENCH_SIZES replaces the defaults entirely, and entries that are not
    // positive integers are dropped: "10000, x,0" gives just {10000}.
    const QByteArray listed = qgetenv("TELVARIN_BENCH_SIZES");
    std::vector<int> sizes;
    if (!listed.isEmpty()) {
        for (const QByteArray& size : listed.split(','))
            if (size.trimmed().toInt() > 0)
                sizes.push_back(size.trimmed().toInt());
        return sizes;
    }
    sizes = {10000, 100000};
    // Any value other than empty or "0" adds the million.
    if (!qgetenv("TELVARIN_BENCH_MILLION").isEmpty() && qgetenv("TELVARIN_BENCH_MILLION") != "0")
        sizes.push_back(1000000);
    return sizes;
}

QString Folder(int contacts)
{
    const QString folder = QStringLiteral("/tmp/telvarin-bench/contacts-%1").arg(contacts);
    const QString path = folder + QStringLiteral("/Contacts.mdb");
    // The marker is written only after the calls are committed, so a folder left by an interrupted
    // build has no marker and is wiped and rebuilt.
    if (QFile::exists(folder + QStringLiteral("/complete")))
        return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    std::fprintf(stderr, "making a database of %d contacts in %s (kept for the next runs)\n", contacts,
                 qPrintable(folder));
    MakeLargeDatabase(folder, contacts, contacts * 2);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // One transaction around all the inserts, so they are committed once.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // The second parameter spreads the extra calls over 700 days from a fixed start: i = 5 is five
    // days later, and i = 700 falls back on the first day.
    sqlite3_prepare_v2(db,
                       "INSERT INTO Calls (ContactID, CallDate, CallTime, Subject, Notes) VALUES (?, "
                       "date('2024-01-01', '+' || (? % 700) || ' days'), '10:30:00', 'Follow-up call', NULL)",
                       -1, &insert, nullptr);
    for (int i = 0; i < CallsOnMiddleContact; ++i) {
        sqlite3_bind_int(insert, 1, MiddleContact(contacts));
        sqlite3_bind_int(insert, 2, i);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile complete(folder + QStringLiteral("/complete"));
    complete.open(QIODevice::WriteOnly);
    return folder;
}

int Main(int argc, char** argv, const char* title, const std::function<void(int)>& run)
{
    // A size in argv[1] marks the child. It makes or reuses the folder and runs that single size.
    if (argc > 1) {
        const int contacts = QByteArray(argv[1]).toInt();
        Folder(contacts);
        run(contacts);
        return 0;
    }
    std::printf("== %s\n", title);
    std::fflush(stdout);
    for (int contacts : Sizes()) {
        // Building the database here keeps it out of the child's timings.
        Folder(contacts);  // made outside the measured child
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QString::fromLocal8Bit(argv[0]), {QString::number(contacts)});
        child.waitForFinished(-1);
    }
    return 0;
}

double MedianMs(int rounds, const std::function<void()>& f)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With an even count this takes the upper of the two middle times: 4 rounds give index 2.
    return times[times.size() / 2];
}

double CpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void Print(const char* what, int contacts, double program, double raw, const char* unit)
{
    // The ratio prints as 0 when the raw figure is not positive.
    std::printf("%-40s %9d contacts  program %10.2f %s  raw %10.2f %s  ratio %6.2f\n", what, contacts, program, unit,
                raw, unit, raw > 0 ? program / raw : 0.0);
    std::fflush(stdout);
}

void Note(const char* what, int contacts, const QString& text)
{
    std::printf("%-40s %9d contacts  %s\n", what, contacts, qPrintable(text));
    std::fflush(stdout);
}

qint64 ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the count of resident pages, so it is multiplied by the page
    // size. The result is 0 when the file cannot be read.
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

}  // namespace BenchRun

#include "database/Access1.h"
#include "main_window/Form1.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QWindow>

BenchProgram::BenchProgram(int contacts)
{
    // Both the INI and the native formats point at the temporary directory, so settings written by
    // the program stay in it.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    {
        QSettings settings(QStringLiteral("Quillmere"), QStringLiteral("Telvarin"));
        settings.setValue(QStringLiteral("Telvarin/ShowAgain"), QStringLiteral("1"));  // the splash waits
    }
    const QString folder = BenchRun::Folder(contacts);
    Access1::setProgramFolder(folder);
    services = Services::real();
    services.programFolder = [folder] { return folder; };
    // Each request is counted and answered at once with its default button, or Ok when it has
    // none.
    services.message = [this](QWidget*, const MessageRequest& request) {
        ++messages;
        return request.defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : request.defaultButton;
    };
}

BenchProgram::~BenchProgram()
{
    // An edit left open on the contacts recordset is cancelled before the form is destroyed.
    if (rsContacts && rsContacts->editMode() != Recordset::adEditNone)
        rsContacts->cancelUpdate();
    m_form.reset();
}

double BenchProgram::start()
{
    QElapsedTimer timer;
    timer.start();
    m_form = std::make_unique<Form1>(services);
    m_form->endProgram = [] {};
    m_form->Form_Load();
    m_form->show();
    // Waits until the window is exposed, at most 5 ms of events per pass; the last pass handles
    // what showing left queued. The time includes construction and Form_Load.
    while (!m_form->windowHandle() || !m_form->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

void BenchProgram::showMessageBoxes()
{
    const auto real = Services::real().message;
    // The zero-interval timer fires repeatedly inside the real box's modal loop. It does nothing
    // until the active modal widget is an exposed message box, then stops, deletes itself, and
    // clicks the default button, or accepts the box when it has none.
    services.message = [this, real](QWidget* parent, const MessageRequest& request) {
        ++messages;
        auto* closer = new QTimer;
        closer->setInterval(0);
        QObject::connect(closer, &QTimer::timeout, closer, [closer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
                return;
            closer->stop();
            closer->deleteLater();
            if (QPushButton* button = box->defaultButton())
                button->click();
            else
                box->accept();
        });
        closer->start();
        return real(parent, request);
    };
}
