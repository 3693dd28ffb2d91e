#pragma once

#include <QString>

// Which database the program opens, decided once at start-up (and by the command-line tools the
// same way), in this order:
//  1. a file named on the command line (`--database FILE`);
//  2. the office's server of the settings (group "Database", key "Server");
//  3. a file named in the settings (group "Database", key "File");
//  4. Contacts.mdb beside the program when the user can write to the program folder: a portable
//     installation, used as it always was (a missing file is then the start-up error it always was);
//  5. otherwise Contacts.mdb in the user's data folder ($XDG_DATA_HOME/Telvarin, normally
//     ~/.local/share/Telvarin), which the program creates at its first start.
struct DatabaseLocation {
    enum Source { CommandLine, Server, SettingsFile, ProgramFolder, UserFolder };

    // What the choice depends on; Current() reads them from the process, tests set them.
    struct Inputs {
        QString commandLineFile;
        QString server;
        QString settingsFile;
        QString programFolder;
        bool programFolderWritable = true;
        QString userFolder;
    };

    Source source = ProgramFolder;
    QString path;             // the database file; the server's address for Server
    bool missing = false;     // UserFolder: no database there yet, start-up makes one
    QString earlierDatabase;  // UserFolder and missing: a Contacts.mdb beside the program to offer

    static DatabaseLocation Choose(const Inputs& inputs);
    // The settings, the program folder (Access1's), whether this user may write to it, and the
    // user's data folder.
    static Inputs Current(const QString& commandLineFile = QString());

    // $XDG_DATA_HOME/Telvarin (~/.local/share/Telvarin when the variable is not set).
    static QString UserDataFolder();
    // Whether the database may live beside the program: the folder is writable for this user, and
    // it is no installation shared by every user of the computer (a package's), marked by the file
    // SharedInstallationMarker in it: root can write there too, and must not find its contacts there.
    static bool ProgramFolderWritable(const QString& folder);
    static QString SharedInstallationMarker();
    static QString FileSetting();    // "Database/File", trimmed; empty when not set
    static QString ServerSetting();  // "Database/Server", trimmed; empty when not set
};
