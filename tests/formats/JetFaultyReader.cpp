// A stand-in for telvarin-jet-reader that goes wrong as mdbtools' library can on a damaged file,
// chosen by the file's name: the tests hand it to JetReader in place of the real reader and check
// that the program survives and reports the file as damaged.
//   crash      dies of a segmentation fault at once
//   midway     lists the tables, sends a table's columns and some rows, then crashes
//   hang       says nothing and sleeps
//   spin       says nothing and loops (the processor time limit ends it)
//   eat        takes memory until there is none
//   flood      floods standard error and never answers
//   garbage    writes bytes that are no frames
//   huge       announces a frame of 4 GiB
#include "formats/jet/JetStream.h"

#include <QFileInfo>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

void listTable(JetStream::Writer& out)
{
    // The earlier version's tables, so that a conversion reads it too.
    out.tables(QStringLiteral("Jet 4 (Access 2000-2003)"), {{QStringLiteral("Contact Types"), 3000},
                                                            {QStringLiteral("Contacts"), 3000},
                                                            {QStringLiteral("Calls"), 3000}});
    out.end();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3 || (qstrcmp(argv[1], "--rows") == 0 && argc < 4))
        return 2;
    const bool rows = qstrcmp(argv[1], "--rows") == 0;
    const QString mode = QFileInfo(QString::fromLocal8Bit(argv[2])).completeBaseName();
    JetStream::Writer out(STDOUT_FILENO);
    if (mode == QLatin1String("midway")) {
        if (!rows) {
            listTable(out);
            return 0;
        }
        JetColumn first;
        first.name = QStringLiteral("FirstName");
        JetColumn last;
        last.name = QStringLiteral("LastName");
        out.table({QString::fromLocal8Bit(argv[3]), 3000, {first, last}, {}});
        for (int i = 0; i < 2000; ++i)
            out.row({QStringLiteral("Ann %1").arg(i), QStringLiteral("Lee")});
        std::fflush(nullptr);
        std::raise(SIGSEGV);
    }
    if (mode == QLatin1String("crash"))
        std::raise(SIGSEGV);
    if (mode == QLatin1String("hang"))
        for (;;)
            ::pause();
    if (mode == QLatin1String("spin")) {
        std::atomic<unsigned long> turns = 0;
        for (;;)
            turns.fetch_add(1, std::memory_order_relaxed);
    }
    if (mode == QLatin1String("eat")) {
        std::vector<char*> taken;
        for (;;) {
            char* block = new char[16 << 20];
            std::memset(block, 1, 16 << 20);
            taken.push_back(block);
        }
    }
    if (mode == QLatin1String("flood")) {
        static const char line[] = "warning: key loop detected in the index of table People, page 42\n";
        for (;;)
            if (::write(STDERR_FILENO, line, sizeof line - 1) < 0)
                return 1;
    }
    if (mode == QLatin1String("garbage")) {
        static const char bytes[] = "this is no frame at all";
        return ::write(STDOUT_FILENO, bytes, sizeof bytes - 1) < 0;
    }
    if (mode == QLatin1String("huge")) {
        static const char bytes[] = "R\xff\xff\xff\xff";
        return ::write(STDOUT_FILENO, bytes, sizeof bytes - 1) < 0;
    }
    return 2;
}
