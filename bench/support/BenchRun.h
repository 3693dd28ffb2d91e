#pragma once

#include <QString>
#include <functional>
#include <vector>

// What every benchmark program shares: the sizes it runs at, one cached database per size, the
// figures printed the same way, and each size run in a process of its own so that one size's memory
// and caches do not colour the next.
namespace BenchRun {

// 10,000 and 100,000 contacts; 1,000,000 too when TELVARIN_BENCH_MILLION is set (the `bench` target
// sets it when configured with -DTELVARIN_BENCH_MILLION=ON). TELVARIN_BENCH_SIZES="n,m" overrides.
std::vector<int> Sizes();

// The folder of a database with `contacts` contacts, two calls each, and 5,000 more calls on the
// contact in the middle (MiddleContact). Made once and kept under /tmp/telvarin-bench.
QString Folder(int contacts);
inline int MiddleContact(int contacts)
{
    return contacts / 2;
}
constexpr int CallsOnMiddleContact = 5000;

// Runs `run` for one size when argv names it; otherwise runs this program again per size and passes
// its output on. Returns the exit code for main.
int Main(int argc, char** argv, const char* title, const std::function<void(int contacts)>& run);

// The median of `rounds` timings of `f`, in milliseconds.
double MedianMs(int rounds, const std::function<void()>& f);

// Processor time this process has used, in milliseconds: on a loaded machine the wall clock also
// counts the waits for the processor.
double CpuMs();

// One line of figures: the program's, the raw equivalent's and their ratio.
void Print(const char* what, int contacts, double program, double raw, const char* unit = "ms");
void Note(const char* what, int contacts, const QString& text);

qint64 ResidentBytes();

}  // namespace BenchRun

#include "ui/Services.h"

#include <QTemporaryDir>
#include <memory>

class Form1;

// The program's main window over a benchmark database, as start-up makes it: settings in a
// temporary place, no splash wait, message boxes answered with their default and counted.
class BenchProgram {
public:
    explicit BenchProgram(int contacts);
    ~BenchProgram();
    // Makes the window, Form_Load and show, until the window is on screen. Milliseconds taken.
    double start();
    // From now on message boxes are the program's real ones, shown; each closes itself with its
    // default button once it is on screen.
    void showMessageBoxes();
    Form1& form() { return *m_form; }
    Services services;
    int messages = 0;

private:
    QTemporaryDir m_settings;
    std::unique_ptr<Form1> m_form;
};
