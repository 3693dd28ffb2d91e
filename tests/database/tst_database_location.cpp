// Which database start-up (and telvarin-cli) opens: the command line, the server, the settings'
// file, the writable program folder, the user's own folder; and the checks behind the inputs.
#include "database/Access1.h"
#include "database/DatabaseLocation.h"

#include <unistd.h>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The slots share m_dir, which holds the redirected settings and the fixture folders for the whole
// run; m_program is the folder currentReadsSettings sets as the program folder.
class TestDatabaseLocation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void choice_data();
    void choice();
    void programFolderWritable();
    void currentReadsSettings();

private:
    QTemporaryDir m_dir;
    QString m_program;
};

void TestDatabaseLocation::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Settings are redirected to an INI file inside the temporary folder, so currentReadsSettings
    // never touches the user's real settings. Of the fixture folders, program is empty, while
    // with-earlier and existing each hold an empty Contacts.mdb. home is never created, which
    // makes it the folder without a database.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path() + "/settings");
    m_program = m_dir.path() + "/program";
    QVERIFY(QDir().mkpath(m_program));
    QVERIFY(QDir().mkpath(m_dir.path() + "/with-earlier"));
    QFile earlier(m_dir.path() + "/with-earlier/Contacts.mdb");
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    QVERIFY(QDir().mkpath(m_dir.path() + "/existing"));
    QFile existing(m_dir.path() + "/existing/Contacts.mdb");
    QVERIFY(existing.open(QIODevice::WriteOnly));
}

void TestDatabaseLocation::choice_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("settingsFile");
    QTest::addColumn<QString>("programFolder");  // relative to the test's folder
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("userFolder");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("path");  // "%" stands for the test's folder
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("earlier");

    // Expected priority is command line, then server, then the settings' file, then the program
    // folder when writable, then the user folder. missing is true only when the chosen user folder
    // lacks Contacts.mdb, and earlier names the read-only program folder's database only in that
    // case. A writable program folder is chosen even without a file, and missing then stays false.
    const QString server = "postgresql://ann@127.0.0.1/contacts";
    QTest::newRow("portable: a writable program folder is used as always")
        << ""
        << ""
        << ""
        << "program" << true << "home" << int(DatabaseLocation::ProgramFolder) << "%/program/Contacts.mdb" << false
        << "";
    QTest::newRow("portable without a file: still the program folder (start-up then reports it missing)")
        << ""
        << ""
        << ""
        << "program" << true << "existing" << int(DatabaseLocation::ProgramFolder) << "%/program/Contacts.mdb" << false
        << "";
    QTest::newRow("read-only program folder, first start: the user's folder, to be made")
        << ""
        << ""
        << ""
        << "program" << false << "home" << int(DatabaseLocation::UserFolder) << "%/home/Contacts.mdb" << true << "";
    QTest::newRow("read-only program folder holding a database: offered for copying")
        << ""
        << ""
        << ""
        << "with-earlier" << false << "home" << int(DatabaseLocation::UserFolder) << "%/home/Contacts.mdb" << true
        << "%/with-earlier/Contacts.mdb";
    QTest::newRow("later starts: the user's database is there, nothing is offered")
        << ""
        << ""
        << ""
        << "with-earlier" << false << "existing" << int(DatabaseLocation::UserFolder) << "%/existing/Contacts.mdb"
        << false << "";
    QTest::newRow("the settings' file wins over both folders")
        << ""
        << ""
        << "%/elsewhere/mine.mdb"
        << "with-earlier" << false << "home" << int(DatabaseLocation::SettingsFile) << "%/elsewhere/mine.mdb" << false
        << "";
    // A leading ~ in the settings' file expands to the home directory, not to the test's folder.
    QTest::newRow("the settings' file in the home folder")
        << ""
        << ""
        << "~/Contacts/mine.mdb"
        << "program" << true << "home" << int(DatabaseLocation::SettingsFile) << QDir::homePath() + "/Contacts/mine.mdb"
        << false << "";
    // When the server is chosen, the path is the address itself.
    QTest::newRow("the server wins over the settings' file")
        << "" << server << "%/elsewhere/mine.mdb"
        << "program" << true << "home" << int(DatabaseLocation::Server) << server << false << "";
    QTest::newRow("the command line wins over everything")
        << "%/given.mdb" << server << "%/elsewhere/mine.mdb"
        << "program" << false << "home" << int(DatabaseLocation::CommandLine) << "%/given.mdb" << false << "";
}

void TestDatabaseLocation::choice()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, server);
    QFETCH(QString, settingsFile);
    QFETCH(QString, programFolder);
    QFETCH(bool, writable);
    QFETCH(QString, userFolder);
    QFETCH(int, source);
    QFETCH(QString, path);
    QFETCH(bool, missing);
    QFETCH(QString, earlier);
    const QString root = m_dir.path();
    DatabaseLocation::Inputs inputs;
    // Each % becomes the temporary folder; empty columns stay empty and stand for an input that
    // was not given.
    inputs.commandLineFile = QString(commandLine).replace("%", root);
    inputs.server = server;
    inputs.settingsFile = QString(settingsFile).replace("%", root);
    inputs.programFolder = root + "/" + programFolder;
    inputs.programFolderWritable = writable;
    inputs.userFolder = root + "/" + userFolder;

    const DatabaseLocation location = DatabaseLocation::Choose(inputs);
    QCOMPARE(int(location.source), source);
    QCOMPARE(location.path, QString(path).replace("%", root));
    QCOMPARE(location.missing, missing);
    QCOMPARE(location.earlierDatabase, QString(earlier).replace("%", root));
}

// The real check behind `programFolderWritable`: a package's folder is marked shared (and is so even
// for root, who can write anywhere); a folder the user cannot write to is not the database's place.
void TestDatabaseLocation::programFolderWritable()
{
    QTemporaryDir folder;
    // A fresh temporary folder is writable and unmarked, so it counts as the database's place.
    QVERIFY(DatabaseLocation::ProgramFolderWritable(folder.path()));
    // The shared-installation marker alone turns the answer to false, even though the folder is
    // writable.
    QFile marker(folder.path() + "/" + DatabaseLocation::SharedInstallationMarker());
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QVERIFY(!DatabaseLocation::ProgramFolderWritable(folder.path()));
    QVERIFY(marker.remove());

    // With only read and execute for the owner, the answer must equal whether the process runs as
    // root; the owner's write permission is put back before the temporary folder is removed.
    QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    const bool root = ::geteuid() == 0;
    QCOMPARE(DatabaseLocation::ProgramFolderWritable(folder.path()), root);
    QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A folder that does not exist never counts as writable.
    QVERIFY(!DatabaseLocation::ProgramFolderWritable(folder.path() + "/no such folder"));
}

void TestDatabaseLocation::currentReadsSettings()
{
    // The program folder is set explicitly so the final Choose falls back to a known, writable
    // folder.
    Access1::setProgramFolder(m_program);
    {
        // Each QSettings lives in its own block, so the object is destroyed and its changes saved
        // before Current reads the settings.
        QSettings settings("Quillmere", "Telvarin");
        // The blanks around the file name must be trimmed away by Current.
        settings.setValue("Database/File", "  " + m_dir.path() + "/mine.mdb ");
        settings.setValue("Database/Server", "");
    }
    // The argument passes through as the command-line file, unchanged and not made absolute.
    const DatabaseLocation::Inputs inputs = DatabaseLocation::Current("given.mdb");
    QCOMPARE(inputs.commandLineFile, QString("given.mdb"));
    QCOMPARE(inputs.settingsFile, m_dir.path() + "/mine.mdb");
    QCOMPARE(inputs.server, QString());
    QCOMPARE(inputs.programFolder, m_program);
    QVERIFY(inputs.programFolderWritable);
    QCOMPARE(inputs.userFolder, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Telvarin");
    {
        QSettings settings("Quillmere", "Telvarin");
        settings.remove("Database/File");
    }
    // With the file entry gone and no server set, the writable program folder wins.
    QCOMPARE(DatabaseLocation::Choose(DatabaseLocation::Current()).path, m_program + "/Contacts.mdb");
    // Restores the shared folder here, since this class has no cleanup slot.
    Access1::setProgramFolder(QString());
}

QTEST_GUILESS_MAIN(TestDatabaseLocation)
#include "tst_database_location.moc"
