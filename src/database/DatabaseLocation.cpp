/*
 * Decides which database file or server the program opens. Current() gathers the command line,
 * both settings, the program folder with its writability and the user's data folder into Inputs.
 * Choose() applies the precedence to those Inputs and touches the disk only to make paths absolute
 * and, in the user-folder case, to look for existing files. Because the two steps are separate,
 * the choice can run on Inputs filled in by hand.
 */
#include "DatabaseLocation.h"

#include "Access1.h"

#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kDatabase = QStringLiteral("Contacts.mdb");

// Reads the value from the group Database of the program's settings and trims it, so a value of
// only spaces counts as unset in Choose().
QString databaseSetting(const QString& key)
{
    QSettings settings(QStringLiteral("Quillmere"), QStringLiteral("Telvarin"));
    settings.beginGroup(QStringLiteral("Database"));
    return settings.value(key).toString().trimmed();
}

}  // namespace

DatabaseLocation DatabaseLocation::Choose(const Inputs& inputs)
{
    DatabaseLocation location;
    if (!inputs.commandLineFile.isEmpty()) {
        location.source = CommandLine;
        location.path = QFileInfo(inputs.commandLineFile).absoluteFilePath();
    } else if (!inputs.server.isEmpty()) {
        location.source = Server;
        location.path = inputs.server;
    } else if (!inputs.settingsFile.isEmpty()) {
        location.source = SettingsFile;
        // A file in the settings is written by hand: "~/" is the home folder, as in a shell.
        QString file = QDir::fromNativeSeparators(inputs.settingsFile);
        // Only a lone "~" or a "~/" prefix is expanded. "~/db/c.mdb" becomes the home path plus
        // "/db/c.mdb", while "~other/c.mdb" stays as written and is made absolute against the
        // working folder.
        if (file == QLatin1String("~") || file.startsWith(QLatin1String("~/")))
            file = QDir::homePath() + file.mid(1);
        location.path = QFileInfo(file).absoluteFilePath();
    } else if (inputs.programFolderWritable) {
        location.source = ProgramFolder;
        location.path = inputs.programFolder + QLatin1Char('/') + kDatabase;
    } else {
        location.source = UserFolder;
        location.path = inputs.userFolder + QLatin1Char('/') + kDatabase;
        // A dangling symlink does not count as missing. exists() follows the link and fails, but
        // isSymLink() still sees the link itself.
        location.missing = !QFileInfo::exists(location.path) && !QFileInfo(location.path).isSymLink();
        const QString beside = inputs.programFolder + QLatin1Char('/') + kDatabase;
        if (location.missing && QFileInfo(beside).isFile())
            location.earlierDatabase = beside;
    }
    return location;
}

DatabaseLocation::Inputs DatabaseLocation::Current(const QString& commandLineFile)
{
    Inputs inputs;
    inputs.commandLineFile = commandLineFile;
    inputs.server = ServerSetting();
    inputs.settingsFile = FileSetting();
    inputs.programFolder = Access1::programFolder();
    inputs.programFolderWritable = ProgramFolderWritable(inputs.programFolder);
    inputs.userFolder = UserDataFolder();
    return inputs;
}

QString DatabaseLocation::UserDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Telvarin");
}

bool DatabaseLocation::ProgramFolderWritable(const QString& folder)
{
    // The marker overrides the permissions, so a folder that holds it is never used, even by a
    // user who can write there.
    if (QFileInfo::exists(folder + QLatin1Char('/') + SharedInstallationMarker()))
        return false;
    // access() asks the kernel about this user, where the permission bits alone would miss ACLs and
    // read-only mounts.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString DatabaseLocation::SharedInstallationMarker()
{
    return QStringLiteral("shared-installation");
}

QString DatabaseLocation::FileSetting()
{
    return databaseSetting(QStringLiteral("File"));
}

QString DatabaseLocation::ServerSetting()
{
    return databaseSetting(QStringLiteral("Server"));
}
