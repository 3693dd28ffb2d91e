// Start-up on the earlier version's database: the question, the conversion, and a folder left as it
// was whenever no conversion is made. The Jet file on disk is a real one (its bytes are checked); the
// three tables are served by a fake source, as no file of the earlier version exists here.
#include "app/LegacyStartup.h"
#include "data/DataError.h"
#include "database/Access1.h"
#include "formats/FakeTableDatabase.h"
#include "formats/LegacyConversion.h"
#include "formats/jet/JetReader.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QtTest>

namespace {

// Copied into each test folder as Contacts.mdb so that start-up finds a file to offer for
// conversion; only the "foreign" row actually reads its tables, through JetReader.
const QString kJetFile = QStringLiteral(TELVARIN_SOURCE_DIR "/tests/formats/data/node-adodb.mdb");

// SHA-256 of the whole file, used to prove a file's bytes are unchanged; a file that cannot be
// opened gives an empty array, which never equals a real 32-byte digest.
QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Sorted by name and including hidden entries, so dot-named work files left by a conversion show
// up when a listing taken before is compared with one taken after; "." and ".." are left out.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

// Each test drives LegacyStartup::offerConversion and checks its outcome (Converted, Declined,
// Failed or NotNeeded), the boxes recorded by the environment, and the folder's files on disk.
class TestLegacyStartup : public QObject {
    Q_OBJECT

private slots:
    void yesConverts()
    {
        // NoDatabase leaves the folder without a program database, so the copied Jet file is the
        // only Contacts.mdb there.
        TestEnvironment environment(TestEnvironment::NoDatabase);
        const QString original = environment.folder() + QStringLiteral("/Contacts.mdb");
        QVERIFY(QFile::copy(kJetFile, original));
        const QByteArray before = digest(original);
        environment.answer(QMessageBox::Yes);

        // The opener ignores the path and serves the EarlierVersionDatabase tables instead, so the
        // rows converted are known while the file being renamed keeps real Jet bytes.
        const LegacyStartup::Outcome outcome = LegacyStartup(environment.services, [](const QString&) {
                                                   return std::make_unique<FakeTableDatabase>(EarlierVersionDatabase());
                                               }).offerConversion();

        QCOMPARE(outcome, LegacyStartup::Converted);
        // The original must survive byte for byte under the kept name, Contacts.jet.mdb.
        QCOMPARE(digest(environment.folder() + QStringLiteral("/Contacts.jet.mdb")), before);
        // Exactly these two entries: the new database took the old name and no work file was left
        // behind.
        QCOMPARE(entries(environment.folder()), (QStringList{"Contacts.jet.mdb", "Contacts.mdb"}));
        // The ordered subquery makes group_concat list the keys in ascending order, so the four
        // converted contacts compare as one fixed string.
        QCOMPARE(environment
                     .scalar(QStringLiteral(
                         "SELECT group_concat(ContactID) FROM (SELECT ContactID FROM Contacts ORDER BY 1)"))
                     .toString(),
                 QStringLiteral("1,2,5,9"));
        QCOMPARE(environment.scalar(QStringLiteral("SELECT count(*) FROM Calls")).toInt(), 3);
        // The question box first, then the summary box.
        QCOMPARE(environment.shown().size(), 2);
        QCOMPARE(environment.shown().at(0).text, LegacyStartup::Question());
        QCOMPARE(environment.shown().at(0).icon, QMessageBox::Question);
        QVERIFY(environment.shown().at(1).text.contains(QStringLiteral("4 contacts and 3 calls")));
        // The program starts on it.
        Access1::setProgramFolder(environment.folder());
        // The converted file must open as the program's own database.
        QVERIFY(Access1::OpenConnection()->isOpen());
    }

    // Every way of not converting leaves the folder exactly as it was.
    void folderUnchanged_data()
    {
        // Chooses how the run is made to end without a conversion; the slot below sets up each
        // situation.
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("expectedOutcome");
        QTest::addColumn<QString>("refusal");  // words of the error box; empty: none shown

        // Answering No must give Declined with no error box, leaving only the question recorded.
        QTest::newRow("No") << "no" << int(LegacyStartup::Declined) << QString();
        // The error text must quote the source's own failure, "A row of the table".
        QTest::newRow("source breaks down halfway")
            << "damaged" << int(LegacyStartup::Failed) << "could not be converted: A row of the table";
        QTest::newRow("cancelled") << "cancel" << int(LegacyStartup::Failed) << "cancelled";
        // The copied Jet file is opened for real, and its tables are not those of the earlier
        // version.
        QTest::newRow("not the earlier version's tables")
            << "foreign" << int(LegacyStartup::Failed) << "not one of an earlier version";
        // A file already bearing the kept name makes the conversion refuse rather than overwrite
        // it.
        QTest::newRow("Contacts.jet.mdb exists")
            << "kept exists" << int(LegacyStartup::Failed) << "Contacts.jet.mdb exists already";
    }

    // Every row must leave the original's digest and the folder listing as they were, and must
    // record either one box (the question) or two (the question, then a Critical box holding the
    // refusal).
    void folderUnchanged()
    {
        QFETCH(QString, situation);
        QFETCH(int, expectedOutcome);
        QFETCH(QString, refusal);
        TestEnvironment environment(TestEnvironment::NoDatabase);
        const QString original = environment.folder() + QStringLiteral("/Contacts.mdb");
        QVERIFY(QFile::copy(kJetFile, original));
        // Written before folderBefore is taken, so the listing includes this file and must still
        // include it afterwards.
        if (situation == QLatin1String("kept exists")) {
            QFile kept(environment.folder() + QStringLiteral("/Contacts.jet.mdb"));
            QVERIFY(kept.open(QIODevice::WriteOnly));
            kept.write("an older copy");
        }
        const QByteArray before = digest(original);
        const QStringList folderBefore = entries(environment.folder());
        // Only the "no" row answers No; every other row answers Yes so that the conversion starts
        // and then fails.
        environment.answer(situation == QLatin1String("no") ? QMessageBox::No : QMessageBox::Yes);

        // situation is captured by value, so the opener does not depend on the test's local
        // variable staying alive.
        LegacyStartup::Opener opener = [situation](const QString& path) -> std::unique_ptr<TableDatabase> {
            if (situation == QLatin1String("foreign"))
                return std::make_unique<JetReader>(path);
            auto database = std::make_unique<FakeTableDatabase>(EarlierVersionDatabase());
            if (situation == QLatin1String("damaged"))
                database->failAfterRows = 4;
            if (situation == QLatin1String("cancel")) {
                // Many rows, so that the progress window is asked whether to go on more than once.
                FakeTableDatabase::Table& calls = database->table(QStringLiteral("Calls"));
                // Keys 100 to 2099 add 2000 call rows.
                for (qlonglong key = 100; key < 2100; ++key)
                    calls.rows.append({key, 1LL, QDate(2020, 1, 1), QTime(9, 0), QVariant(), QVariant()});
            }
            return database;
        };
        if (situation == QLatin1String("cancel")) {
            // Cancel as a person would, once the progress window is up.
            QTimer::singleShot(0, [] {
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* dialog = qobject_cast<QProgressDialog*>(widget))
                        dialog->cancel();
            });
        }

        const LegacyStartup::Outcome outcome = LegacyStartup(environment.services, opener).offerConversion();

        // Compared as int because the data column stores the enum as int.
        QCOMPARE(int(outcome), expectedOutcome);
        QCOMPARE(digest(original), before);
        // An identical listing proves that no work file, renamed original or new database remains.
        QCOMPARE(entries(environment.folder()), folderBefore);
        if (refusal.isEmpty()) {
            QCOMPARE(environment.shown().size(), 1);
        } else {
            QCOMPARE(environment.shown().size(), 2);
            QCOMPARE(environment.shown().at(1).icon, QMessageBox::Critical);
            // QVERIFY2 prints the actual box text when the expected words are missing.
            QVERIFY2(environment.shown().at(1).text.contains(refusal), qPrintable(environment.shown().at(1).text));
        }
        // Start-up then ends as it always did for a file that is no Telvarin database.
        Access1::setProgramFolder(environment.folder());
        // OpenConnection must throw; reaching QFAIL means the Jet file was accepted as a program
        // database.
        try {
            Access1::OpenConnection();
            QFAIL("the Jet file was opened as a Telvarin database");
        } catch (const DataError& error) {
            QCOMPARE(error.number(), DataErrors::NotADatabase);
        }
    }

    // The box holds the whole summary, as telvarin-createdb prints it: every kind of detail and the
    // count of those not listed, in details that scroll.
    void summaryShownWhole()
    {
        TestEnvironment environment(TestEnvironment::NoDatabase);
        // Only the copy is made here; the opener below never reads it.
        QVERIFY(QFile::copy(kJetFile, environment.folder() + QStringLiteral("/Contacts.mdb")));
        environment.answer(QMessageBox::Yes);
        FakeTableDatabase database = EarlierVersionDatabase();
        FakeTableDatabase::Table& contacts = database.table(QStringLiteral("Contacts"));
        // 150 rows with keys 100 to 249, added to the four earlier contacts, give the 154 that the
        // summary reports.
        for (qlonglong key = 100; key < 250; ++key)
            contacts.rows.append({key, QStringLiteral("No"), QStringLiteral("Type"), 99LL, QVariant(), QVariant(),
                                  QVariant()});
        // The expected summary comes from running the conversion directly on the same tables into
        // a scratch file; removing that file leaves Contacts.mdb as the only file in the folder.
        const QStringList expected =
            LegacyConversion::Convert(database, environment.folder() + QStringLiteral("/expected.mdb")).text();
        QVERIFY(QFile::remove(environment.folder() + QStringLiteral("/expected.mdb")));

        const LegacyStartup::Outcome outcome =
            LegacyStartup(environment.services, [&](const QString&) {
                return std::make_unique<FakeTableDatabase>(database);
            }).offerConversion();

        QCOMPARE(outcome, LegacyStartup::Converted);
        QCOMPARE(environment.shown().size(), 2);
        const MessageRequest& box = environment.shown().at(1);
        // The details must equal the conversion's summary lines joined with newlines, nothing
        // dropped or added.
        QCOMPARE(box.details, expected.join(u'\n'));
        QVERIFY(box.details.contains(QStringLiteral("Call 12 of 2002-01-01 (\"Lost\")")));
        // The listing ends with the count of details it leaves out.
        QVERIFY(box.details.endsWith(QStringLiteral("  … and 51 more.")));
        QVERIFY(box.text.contains(QStringLiteral("Converted 2 contact types, 154 contacts and 3 calls.")));
        // The 150 added contacts plus one among the earlier four make the 151.
        QVERIFY(box.text.contains(QStringLiteral("151 contacts whose type no longer exists")));
    }

    void noQuestionForOtherFiles_data()
    {
        QTest::addColumn<int>("data");
        // EmptyTables creates a program database, so there is nothing to convert.
        QTest::newRow("a Telvarin database") << int(TestEnvironment::EmptyTables);
        QTest::newRow("no database") << int(TestEnvironment::NoDatabase);
    }

    void noQuestionForOtherFiles()
    {
        QFETCH(int, data);
        TestEnvironment environment{TestEnvironment::Data(data)};
        // The listing is taken before the work files are created, so the final comparison requires
        // start-up to delete them.
        const QStringList before = entries(environment.folder());
        // Work files of conversions that were interrupted go at the next start, converting or not.
        for (const QString& name : {QStringLiteral(".Contacts.mdb.converting-Ab12Cd"),
                                    QStringLiteral(".Contacts.converted-Qw34Er.mdb.converting-Zx56Cv-journal")}) {
            QFile file(environment.folder() + u'/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Built without an opener, since no conversion should ever open a source here.
        QCOMPARE(LegacyStartup(environment.services).offerConversion(), LegacyStartup::NotNeeded);
        // No box at all, not even the question.
        QVERIFY(environment.shown().isEmpty());
        QCOMPARE(entries(environment.folder()), before);
    }
};

// QTEST_MAIN creates the application object that the message and progress windows need, then runs
// every slot.
QTEST_MAIN(TestLegacyStartup)
#include "tst_legacy_startup.moc"
