// telvarin-createdb [--demo] <path>: creates a new Contacts.mdb with the tables and report views and
// either a few everyday contact types (so a new user can save a first contact at once) or demo data.
// It never touches an existing file.
// telvarin-createdb --from <old.mdb> <path>: creates it from the database of an earlier version of
// Telvarin (a Jet or ACE file), which is only read.
// telvarin-createdb --server <postgresql://…> [--copy-from <Contacts.mdb> | --demo]: creates the same
// schema on an empty database of a PostgreSQL server, with the rows of a local database, demo data
// or the everyday contact types.
// telvarin-createdb --server <postgresql://…> --upgrade: brings a server database made by an earlier
// version up to date (the indexes it lacks); the contacts stay as they are.
#include "DatabaseFiles.h"
#include "data/DataError.h"
#include "database/Schema.h"
#include "database/ServerSchema.h"
#include "formats/jet/JetReader.h"
#include "l10n/Translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: telvarin-createdb [--demo] <path of the new Contacts.mdb>\n"
                 "       telvarin-createdb --from <database of an earlier version> <path of the new Contacts.mdb>\n"
                 "       telvarin-createdb --server <postgresql://user@host:port/database> "
                 "[--copy-from <Contacts.mdb> | --demo]\n"
                 "       telvarin-createdb --server <postgresql://user@host:port/database> --upgrade\n");
    return 2;
}

int upgradeServer(const QString& server)
{
    const QString where = QUrl(server).toDisplayString(QUrl::RemovePassword);
    try {
        const QStringList done = ServerSchema::Upgrade(server);
        if (done.isEmpty())
            std::printf("The Telvarin database on %s is up to date; nothing was changed.\n", qPrintable(where));
        else
            std::printf("Upgraded the Telvarin database on %s: %s.\n", qPrintable(where),
                        qPrintable(done.join(QStringLiteral("; "))));
        return 0;
    } catch (const DataError& error) {
        std::fprintf(stderr, "telvarin-createdb: %s\n", qPrintable(error.description()));
        return 1;
    }
}

int createOnServer(const QString& server, const QString& copyFrom, bool demo)
{
    const QString where = QUrl(server).toDisplayString(QUrl::RemovePassword);
    if (!copyFrom.isEmpty() && JetReader::IsJetFile(copyFrom)) {
        // The earlier version's database is converted first; only a Telvarin file is copied up.
        std::fprintf(
            stderr,
            "telvarin-createdb: %s\n  telvarin-createdb --from %s Contacts.mdb\n"
            "  telvarin-createdb --server '%s' --copy-from Contacts.mdb\n",
            qPrintable(QCoreApplication::translate("telvarin-createdb",
                                                   "%1 is a database of an earlier version (a Jet or ACE file), "
                                                   "which --copy-from cannot read. Convert it first, then copy the "
                                                   "result up:")
                           .arg(copyFrom)),
            qPrintable(copyFrom), qPrintable(where));
        return 1;
    }
    try {
        // Demo data or the everyday contact types are made in a file of their own first, then copied
        // up like any local database: the server starts as a new file would.
        QTemporaryDir scratch;
        QString source = copyFrom;
        if (source.isEmpty()) {
            source = scratch.path() + QStringLiteral("/Contacts.mdb");
            Schema::CreateDatabase(source, demo ? Schema::Contents::DemoData : Schema::Contents::DefaultTypes);
        }
        ServerSchema::Create(server, source);
    } catch (const DataError& error) {
        std::fprintf(stderr, "telvarin-createdb: %s (error %d)\n", qPrintable(error.description()), error.number());
        return 1;
    }
    const QString contents = !copyFrom.isEmpty()
                                 ? QCoreApplication::translate("telvarin-createdb", "the rows of %1").arg(copyFrom)
                             : demo ? QCoreApplication::translate("telvarin-createdb", "demo data")
                                    : QCoreApplication::translate("telvarin-createdb", "the contact types %1")
                                          .arg(Schema::DefaultContactTypes().join(QStringLiteral(", ")));
    std::printf("%s\n",
                qPrintable(QCoreApplication::translate("telvarin-createdb", "Created the Telvarin schema on %1 with %2")
                               .arg(where, contents)));
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Translations::Install(app);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("telvarin-createdb", "Creates a new Telvarin database."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("demo"),
                      QCoreApplication::translate("telvarin-createdb", "Fills it with fictional contacts and calls.")});
    parser.addOption(
        {QStringLiteral("from"),
         QCoreApplication::translate("telvarin-createdb", "Converts OLD, the database of an earlier version."),
         QStringLiteral("OLD")});
    parser.addOption(
        {QStringLiteral("server"),
         QCoreApplication::translate("telvarin-createdb", "Creates the schema on an empty server database."),
         QStringLiteral("postgresql://user@host:port/database")});
    parser.addOption(
        {QStringLiteral("copy-from"),
         QCoreApplication::translate("telvarin-createdb", "With --server: copies the rows of this database up."),
         QStringLiteral("Contacts.mdb")});
    parser.addOption(
        {QStringLiteral("upgrade"),
         QCoreApplication::translate("telvarin-createdb",
                                     "With --server: brings a database made by an earlier version up to date.")});
    parser.addPositionalArgument(
        QStringLiteral("path"),
        QCoreApplication::translate("telvarin-createdb", "The new Contacts.mdb; never overwritten."));
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "telvarin-createdb: %s\n", qPrintable(parser.errorText()));
        return usage();
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    const bool demo = parser.isSet(QStringLiteral("demo"));
    const QStringList paths = parser.positionalArguments();
    const QString from = parser.value(QStringLiteral("from"));
    const QString server = parser.value(QStringLiteral("server"));
    const QString copyFrom = parser.value(QStringLiteral("copy-from"));
    const bool onServer = parser.isSet(QStringLiteral("server")) || parser.isSet(QStringLiteral("copy-from"));
    if (parser.isSet(QStringLiteral("from"))) {
        if (demo || onServer || paths.size() != 1 || from.isEmpty())
            return usage();
        return DatabaseFiles::convert(from, paths.first(), stdout);
    }
    if (parser.isSet(QStringLiteral("upgrade"))) {
        if (server.isEmpty() || demo || !paths.isEmpty() || parser.isSet(QStringLiteral("copy-from")))
            return usage();
        return upgradeServer(server);
    }
    if (onServer) {
        if (server.isEmpty() || !paths.isEmpty() || (demo && !copyFrom.isEmpty()) ||
            (parser.isSet(QStringLiteral("copy-from")) && copyFrom.isEmpty()))
            return usage();
        return createOnServer(server, copyFrom, demo);
    }
    if (paths.size() != 1)
        return usage();
    return DatabaseFiles::create(paths.first(), demo, stdout);
}
