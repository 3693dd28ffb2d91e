// Serves the generated tables of bench_jet_convert as telvarin-jet-reader serves a Jet file's
// (the same frames, through a pipe), so that the benchmark measures what reading a file in a
// process of its own costs a conversion. The file's name gives the number of calls: 100000.mdb.
#include "formats/jet/JetStream.h"
#include "support/GeneratedTables.h"

#include <QFileInfo>
#include <cstring>
#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc < 3)
        return 2;
    const qint64 calls = QFileInfo(QString::fromLocal8Bit(argv[2])).completeBaseName().toLongLong();
    const GeneratedDatabase database(calls / 10, calls);
    JetStream::Writer out(STDOUT_FILENO);
    if (std::strcmp(argv[1], "--tables") == 0) {
        QList<JetStream::TableEntry> tables;
        for (const QString& name : database.tableNames())
            tables.append({name, database.openTable(name)->rowCount()});
        out.tables(QStringLiteral("generated tables"), tables);
    } else if (argc == 4) {
        const std::unique_ptr<TableCursor> cursor = database.openTable(QString::fromUtf8(argv[3]));
        QList<JetColumn> columns;
        for (const QString& name : cursor->columnNames()) {
            JetColumn column;
            column.name = name;
            columns.append(column);
        }
        out.table({QString::fromUtf8(argv[3]), cursor->rowCount(), columns, {}});
        QVariantList row;
        while (cursor->next(row))
            out.row(row);
    }
    out.end();
    return 0;
}
