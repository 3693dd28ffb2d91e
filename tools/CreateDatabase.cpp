// telvarin-createdb [--demo] <path>: creates a new Contacts.mdb with the tables and report views and
// either a few everyday contact types (so a new user can save a first contact at once) or demo data.
// It never touches an existing file.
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
        Schema::CreateDatabase(path, demo ? Schema::Contents::DemoData : Schema::Contents::DefaultTypes);
    } catch (const DataError& error) {
        std::fprintf(stderr, "telvarin-createdb: %s (error %d)\n", qPrintable(error.description()), error.number());
        return 1;
    }
    if (demo)
        std::printf("Created %s with demo data\n", qPrintable(path));
    else
        std::printf("Created %s with the contact types %s (change them in Edit Contact Types)\n", qPrintable(path),
                    qPrintable(Schema::DefaultContactTypes().join(QStringLiteral(", "))));
    return 0;
}
