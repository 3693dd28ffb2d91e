// telvarin-jet-reader: reads a Jet or ACE file through mdbtools' library for the program, which
// never runs the library itself: a damaged file can make the library crash, loop or eat memory,
// and here that ends this process only. The program starts it with limits on memory and time and
// reads what it writes to standard output (see src/formats/jet/JetStream.h):
//   telvarin-jet-reader --tables <file>          the format's name and the user tables with their row counts
//   telvarin-jet-reader --rows <file> <table>    the table's columns, then its rows
// An error the file itself explains (no such table, an encrypted file) is sent as a Failed frame.
#include "data/DataError.h"
#include "formats/jet/JetStream.h"
#include "formats/jet/mdbtools/JetFileTable.h"
#include "formats/jet/mdbtools/JetHandle.h"
#include "l10n/Translations.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// The program reads this exit code as "ran out of memory" (see JetProcess).
constexpr int kOutOfMemoryExit = 3;

void outOfMemory()
{
    static const char message[] = "telvarin-jet-reader: out of memory\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    _exit(kOutOfMemoryExit);
}

void listTables(JetStream::Writer& out, const QString& path)
{
    const JetHandle handle(path);
    QList<JetStream::TableEntry> tables;
    for (MdbCatalogEntry* entry : handle.userTables()) {
        JetStream::TableEntry table;
        table.name = QString::fromUtf8(entry->object_name);
        if (MdbTableDef* definition = mdb_read_table(entry)) {
            table.rows = definition->num_rows;
            mdb_free_tabledef(definition);
        }
        tables.append(table);
    }
    out.tables(handle.formatName(), tables);
}

void sendRows(JetStream::Writer& out, const QString& path, const QString& name)
{
    JetFileTable table(path, name);
    out.table({table.name(), table.rowCount(), table.columns(), table.warnings()});
    QVariantList row;
    for (;;) {
        try {
            if (!table.next(row))
                break;
        } catch (const DataError& error) {
            out.rowFailed(error.description());
            continue;
        }
        out.row(row);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    std::set_new_handler(outOfMemory);
    const bool tables = argc == 3 && qstrcmp(argv[1], "--tables") == 0;
    const bool rows = argc == 4 && qstrcmp(argv[1], "--rows") == 0;
    if (!tables && !rows) {
        std::fprintf(stderr, "usage: telvarin-jet-reader --tables <file>\n"
                             "       telvarin-jet-reader --rows <file> <table>\n");
        return 2;
    }
    // The library prints some of its complaints to standard output: the frames get a descriptor of
    // their own, and what is printed goes with the rest to standard error.
    const int frames = ::dup(STDOUT_FILENO);
    if (frames < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 1;
    JetStream::Writer out(frames);
    // Its refusals reach the user through the program that started it, in the user's language.
    QCoreApplication app(argc, argv);
    Translations::Install(app);
    const QString path = QFile::decodeName(argv[2]);
    try {
        if (tables)
            listTables(out, path);
        else
            sendRows(out, path, QString::fromUtf8(argv[3]));
    } catch (const DataError& error) {
        out.failed(error.number(), error.description());
        return 1;
    }
    out.end();
    return 0;
}
