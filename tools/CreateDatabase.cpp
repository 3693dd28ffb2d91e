// telvarin-createdb [--demo] <path>: creates a new Contacts.mdb with the tables and report views,
// optionally filled with demo data. It never touches an existing file.
// telvarin-createdb --server <postgresql://…> [--copy-from <Contacts.mdb> | --demo]: creates the same
// schema on an empty database of a PostgreSQL server, optionally with the rows of a local database.
#include "data/DataError.h"
#include "data/Schema.h"
#include "data/ServerSchema.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>

namespace {

// The value after `option`, removed from the arguments with it; empty when the option is absent.
QString takeOption(QStringList& arguments, const QString& option, bool* missingValue)
{
    const qsizetype at = arguments.indexOf(option);
    if (at < 0)
        return QString();
    if (at + 1 >= arguments.size() || arguments[at + 1].startsWith(u'-')) {
        *missingValue = true;
        arguments.removeAt(at);
        return QString();
    }
    const QString value = arguments[at + 1];
    arguments.remove(at, 2);
    return value;
}

int createOnServer(const QString& server, const QString& copyFrom, bool demo)
{
    const QString where = QUrl(server).toDisplayString(QUrl::RemovePassword);
    QTemporaryDir scratch;
    QString source = copyFrom;
    if (demo) {
        // The demo rows are made in a file of their own, then copied up like any local database.
        source = scratch.path() + QStringLiteral("/Contacts.mdb");
        Schema::CreateDatabase(source, true);
    }
    ServerSchema::Create(server, source);
    std::printf("Created the Telvarin schema on %s%s\n", qPrintable(where),
                copyFrom.isEmpty() ? (demo ? " with demo data" : "")
                                   : qPrintable(QStringLiteral(" with the rows of %1").arg(copyFrom)));
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool demo = arguments.removeAll(QStringLiteral("--demo")) > 0;
    bool missingValue = false;
    const QString server = takeOption(arguments, QStringLiteral("--server"), &missingValue);
    const QString copyFrom = takeOption(arguments, QStringLiteral("--copy-from"), &missingValue);
    const bool serverUsage = !server.isEmpty() && arguments.isEmpty() && !(demo && !copyFrom.isEmpty());
    const bool fileUsage =
        server.isEmpty() && copyFrom.isEmpty() && arguments.size() == 1 && !arguments.first().startsWith(u'-');
    if (missingValue || !(serverUsage || fileUsage)) {
        std::fprintf(stderr,
                     "usage: telvarin-createdb [--demo] <path of the new Contacts.mdb>\n"
                     "       telvarin-createdb --server <postgresql://user@host:port/database> "
                     "[--copy-from <Contacts.mdb> | --demo]\n");
        return 2;
    }
    try {
        if (!server.isEmpty())
            return createOnServer(server, copyFrom, demo);
        const QString path = arguments.first();
        Schema::CreateDatabase(path, demo);
        std::printf("Created %s%s\n", qPrintable(path), demo ? " with demo data" : "");
    } catch (const DataError& error) {
        std::fprintf(stderr, "telvarin-createdb: %s (error %d)\n", qPrintable(error.description()), error.number());
        return 1;
    }
    return 0;
}
