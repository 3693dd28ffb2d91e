// File → Import… on an Access database: the table chooser, then the mapping window of the CSV import,
// then the contacts in the database. The file is the published Jet 4 file of tests/formats/data.
#include "main_window/MainWindowFixture.h"

#include "transfer/ColumnMappingDialog.h"
#include "transfer/JetTableDialog.h"

#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QFile>
#include <QListWidget>

namespace {

// The import always works on a copy placed in the environment folder, so each test starts from the
// shipped bytes and the digest check can see whether the import wrote to its own copy.
const QString kJetFile = QStringLiteral(TELVARIN_SOURCE_DIR "/tests/formats/data/node-adodb.mdb");

// Gives the SHA-256 of the whole file, or an empty array when it cannot be opened. Equal digests
// before and after the import show that the database came out byte for byte unchanged.
QByteArray digest(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

}  // namespace

class TestJetImport : public QObject {
    Q_OBJECT
private slots:
    void tableThroughTheMappingWindow_data();
    void tableThroughTheMappingWindow();
    void unreadableDatabaseIsRefused();
    void damagedDatabaseStoresNothing();
};

// The first two rows must store the same contacts, which shows the other file ending in upper-case
// letters is accepted like .mdb. The cancel row expects an empty result because nothing may be
// written.
void TestJetImport::tableThroughTheMappingWindow_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("chooseTable");  // false: Cancel in the table chooser
    // Each expected entry is FirstName|Birthdate, and the entries are joined by ';' in birth-date
    // order, so they line up with the group_concat query further down.
    QTest::addColumn<QString>("stored");    // FirstName|Birthdate of the new contacts, by birth date

    QTest::newRow(".mdb") << "people.mdb" << true << "张三|1986-12-18;Angela|1988-12-18;Nuintun|1989-01-25";
    QTest::newRow(".accdb ending, letter case")
        << "People.ACCDB" << true << "张三|1986-12-18;Angela|1988-12-18;Nuintun|1989-01-25";
    QTest::newRow("cancelled in the table chooser") << "people.mdb" << false << "";
}

void TestJetImport::tableThroughTheMappingWindow()
{
    QFETCH(QString, fileName);
    QFETCH(bool, chooseTable);
    QFETCH(QString, stored);
    MainWindow w;
    QVERIFY(w.load());
    // The copy takes the row's file name so the window titles and the success message can be
    // checked against that name.
    const QString path = w.env.folder() + QLatin1Char('/') + fileName;
    QVERIFY(QFile::copy(kJetFile, path));
    const QByteArray before = digest(path);
    w.env.chooseFile(path);

    QStringList tables;
    QStringList headers;
    QStringList previewNames;
    // The hook answers whichever dialog it is given. The table chooser has its list recorded and
    // its first table taken or refused. Any other dialog must be the mapping window, which has its
    // preview recorded, its fields mapped and Import pressed.
    w.duringModal = [&](QDialog& window) {
        if (auto* chooser = qobject_cast<JetTableDialog*>(&window)) {
            for (int row = 0; row < chooser->TableList->count(); ++row)
                tables << chooser->TableList->item(row)->text();
            // With the keyboard: the list has the focus and the first table; Enter takes it.
            if (chooseTable)
                QTest::keyClick(chooser->TableList, Qt::Key_Return);
            else
                QTest::keyClick(chooser, Qt::Key_Escape);
            // Returning here keeps the chooser away from the mapping checks below, where
            // QVERIFY(mapping) would fail on it.
            return;
        }
        auto* mapping = qobject_cast<ColumnMappingDialog*>(&window);
        QVERIFY(mapping);
        for (int column = 0; column < mapping->Preview->model()->columnCount(); ++column)
            headers << mapping->Preview->model()->headerData(column, Qt::Horizontal).toString();
        for (int row = 0; row < mapping->Preview->model()->rowCount(); ++row)
            previewNames << mapping->Preview->model()->index(row, 1).data().toString();
        // In the header list checked later, column 1 is UserName and column 3 is UserBirthday, so
        // these choices send names to FirstName and birthdays to Birthdate.
        mapping->cboField.at(1)->setCurrentIndex(mapping->cboField.at(1)->findData("FirstName"));
        mapping->cboField.at(3)->setCurrentIndex(mapping->cboField.at(3)->findData("Birthdate"));
        QTest::mouseClick(mapping->cmdImport, Qt::LeftButton);
    };
    w.find<QAction>("mnuImport")->trigger();

    // The file dialog opened by Import must offer the .accdb ending among its filters.
    QVERIFY(w.env.fileRequests().first().filters.join(' ').contains("*.accdb"));
    QCOMPARE(tables, QStringList{"Users (3 rows)"});
    QStringList rows;
    // group_concat over the ordered subquery yields one string for all contacts. When nothing was
    // stored the result splits into no rows, so the cancelled case compares equal to its empty
    // string.
    for (const QString& row : w.env
                                  .scalar("SELECT group_concat(FirstName || '|' || Birthdate, ';') FROM (SELECT * "
                                          "FROM Contacts ORDER BY Birthdate)")
                                  .toString()
                                  .split(';', Qt::SkipEmptyParts))
        rows << row;
    QCOMPARE(rows.join(';'), stored);
    if (chooseTable) {
        // Choosing a table opens two windows in turn: the chooser titled with the file name, then
        // the mapping window, whose title also names the table.
        QCOMPARE(w.openedWindows, (QStringList{"Import " + fileName, "Import " + fileName + ", table Users"}));
        QCOMPARE(headers, (QStringList{"UserId", "UserName", "UserSex", "UserBirthday", "UserMarried"}));
        // The preview keeps the source order, while the stored rows above are sorted by birth
        // date.
        QCOMPARE(previewNames, (QStringList{"Nuintun", "Angela", "张三"}));
        QCOMPARE(w.env.shown().size(), 1);
        QVERIFY2(w.env.shown().first().text.startsWith("Imported from " + fileName + ": 3 contact(s)."),
                 qPrintable(w.env.shown().first().text));
        QCOMPARE(w.form->ListView1->count(), 3);
    } else {
        QCOMPARE(w.openedWindows, QStringList{"Import " + fileName});
        QVERIFY(w.env.shown().isEmpty());
    }
    // Whichever path was taken, cancelled or imported, the database copy must be left unchanged.
    QCOMPARE(digest(path), before);
}

// A CSV text saved under an .mdb name must be refused before any window opens, with one critical
// message and no stored contacts.
void TestJetImport::unreadableDatabaseIsRefused()
{
    MainWindow w;
    QVERIFY(w.load());
    const QString path = w.env.folder() + "/broken.mdb";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Name,Phone\nAnn,555\n");
    }
    w.env.chooseFile(path);
    w.find<QAction>("mnuImport")->trigger();
    QVERIFY(w.openedWindows.isEmpty());
    QCOMPARE(w.env.shown().size(), 1);
    QCOMPARE(w.env.shown().first().icon, QMessageBox::Critical);
    QVERIFY2(w.env.shown().first().text.contains("not an Access database"), qPrintable(w.env.shown().first().text));
    QCOMPARE(w.env.scalar("SELECT count(*) FROM Contacts").toInt(), 0);
}

// A copy whose table Users has its usage map on a row that is not there: mdbtools' library crashes
// on it. The program lives on, says the file is damaged, and stores nothing.
void TestJetImport::damagedDatabaseStoresNothing()
{
    MainWindow w;
    QVERIFY(w.load());
    const QString path = w.env.folder() + "/damaged.mdb";
    QVERIFY(QFile::copy(kJetFile, path));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Only these four bytes of the copy are changed; everything else stays as shipped.
        QVERIFY(file.seek(25 * 4096 + 55));
        file.write(QByteArray::fromHex("321a0000"));
    }
    w.env.chooseFile(path);
    // Whether reading fails in the chooser or in the mapping step, the hook answers like a user
    // would, mapping only FirstName before pressing Import.
    w.duringModal = [&](QDialog& window) {
        if (auto* chooser = qobject_cast<JetTableDialog*>(&window)) {
            QTest::keyClick(chooser->TableList, Qt::Key_Return);
            return;
        }
        auto* mapping = qobject_cast<ColumnMappingDialog*>(&window);
        QVERIFY(mapping);
        mapping->cboField.at(1)->setCurrentIndex(mapping->cboField.at(1)->findData("FirstName"));
        QTest::mouseClick(mapping->cmdImport, Qt::LeftButton);
    };
    w.find<QAction>("mnuImport")->trigger();

    // The check uses last() because earlier messages may come first; only the final one must be
    // the critical damage report.
    QVERIFY(!w.env.shown().isEmpty());
    QCOMPARE(w.env.shown().last().icon, QMessageBox::Critical);
    QVERIFY2(w.env.shown().last().text.contains("seems to be damaged and cannot be read: its reader crashed"),
             qPrintable(w.env.shown().last().text));
    // A crash while reading must leave the Contacts table empty, with no partial rows.
    QCOMPARE(w.env.scalar("SELECT count(*) FROM Contacts").toInt(), 0);
}

QTEST_MAIN(TestJetImport)
#include "tst_jet_import.moc"
