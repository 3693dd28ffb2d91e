// telvarin-createdb [--demo] <path>: creates a new Contacts.mdb with the tables and report views,
// optionally filled with demo data. It never touches an existing file.
#include "data/DataError.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool demo = arguments.removeAll(QStringLiteral("--demo")) > 0;
    if (arguments.size() != 1 || arguments.first().startsWith(u'-')) {
        std::fprintf(stderr, "usage: telvarin-createdb [--demo] <path of the new Contacts.mdb>\n");
        return 2;
    }
    const QString path = arguments.first();
    try {
        Schema::CreateDatabase(path, demo);
    } catch (const DataError& error) {
        std::fprintf(stderr, "telvarin-createdb: %s (error %d)\n", qPrintable(error.description()), error.number());
        return 1;
    }
    std::printf("Created %s%s\n", qPrintable(path), demo ? " with demo data" : "");
    return 0;
}
