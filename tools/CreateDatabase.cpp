// telvarin-createdb [--demo] <path>: creates a new Contacts.mdb with the tables and report views and
// either a few everyday contact types (so a new user can save a first contact at once) or demo data.
// It never touches an existing file.
// telvarin-createdb --from <old.mdb> <path>: creates it from the database of an earlier version of
// Telvarin (a Jet or ACE file), which is only read.
// telvarin-createdb --server <postgresql://…> [--copy-from <Contacts.mdb> | --demo]: creates the same
// schema on an empty database of a PostgreSQL server, with the rows of a local database, demo data
// or the everyday contact types.
#include "data/DataError.h"
#include "data/Schema.h"
#include "data/ServerSchema.h"
#include "formats/JetReader.h"
#include "formats/LegacyConversion.h"

#include <QCoreApplication>
#include <QFileInfo>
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
                 "[--copy-from <Contacts.mdb> | --demo]\n");
    return 2;
}

int convert(const QString& from, const QString& path)
{
    bool progressShown = false;
    try {
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
            throw DataError(DataErrors::AlreadyExists,
                            QStringLiteral("'%1' exists already; an existing database is never overwritten. Move it "
                                           "away or choose another name.")
                                .arg(path));
        const JetReader reader(from);
        const LegacyConversionSummary summary =
            LegacyConversion::Convert(reader, path, [&](const LegacyConversionProgress& progress) {
                // One line, rewritten in place.
                std::fprintf(stderr, "\rConverting %s: %lld of %lld rows (%s %lld of %lld)   ", qPrintable(from),
                             progress.done, progress.total, qPrintable(progress.table), progress.tableDone,
                             progress.tableTotal);
                std::fflush(stderr);
                progressShown = true;
                return true;
            });
        if (progressShown)
            std::fprintf(stderr, "\n");
        std::printf("Created %s from %s (%s)\n", qPrintable(path), qPrintable(from), qPrintable(reader.formatName()));
        for (const QString& line : summary.text())
            std::printf("%s\n", qPrintable(line));
    } catch (const DataError& error) {
        std::fprintf(stderr, "%stelvarin-createdb: %s (error %d)\n", progressShown ? "\n" : "",
                     qPrintable(error.description()), error.number());
        return 1;
    }
    return 0;
}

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
    if (!copyFrom.isEmpty() && JetReader::IsJetFile(copyFrom)) {
        // The earlier version's database is converted first; only a Telvarin file is copied up.
        std::fprintf(stderr,
                     "telvarin-createdb: %s is a database of an earlier version (a Jet or ACE file), which "
                     "--copy-from cannot read. Convert it first, then copy the result up:\n"
                     "  telvarin-createdb --from %s Contacts.mdb\n"
                     "  telvarin-createdb --server '%s' --copy-from Contacts.mdb\n",
                     qPrintable(copyFrom), qPrintable(copyFrom), qPrintable(where));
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
    const QString contents =
        !copyFrom.isEmpty() ? QStringLiteral("the rows of %1").arg(copyFrom)
        : demo              ? QStringLiteral("demo data")
               : QStringLiteral("the contact types ") + Schema::DefaultContactTypes().join(QStringLiteral(", "));
    std::printf("Created the Telvarin schema on %s with %s\n", qPrintable(where), qPrintable(contents));
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 3 && arguments.first() == QLatin1String("--from") && !arguments.at(1).startsWith(u'-') &&
        !arguments.at(2).startsWith(u'-'))
        return convert(arguments.at(1), arguments.at(2));
    const bool demo = arguments.removeAll(QStringLiteral("--demo")) > 0;
    if (arguments.contains(QStringLiteral("--server")) || arguments.contains(QStringLiteral("--copy-from"))) {
        bool missingValue = false;
        const QString server = takeOption(arguments, QStringLiteral("--server"), &missingValue);
        const QString copyFrom = takeOption(arguments, QStringLiteral("--copy-from"), &missingValue);
        if (missingValue || server.isEmpty() || !arguments.isEmpty() || (demo && !copyFrom.isEmpty()))
            return usage();
        return createOnServer(server, copyFrom, demo);
    }
    if (arguments.size() != 1 || arguments.first().startsWith(u'-'))
        return usage();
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
