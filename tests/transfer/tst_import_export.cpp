/*
 * Drives the main window's import and export actions end to end through a fixture: MainWindow w
 * holds the window and its form, and w.env answers file choosers and message boxes, records the
 * messages shown and runs SQL on the database. Each test seeds contacts, calls load(), writes a
 * file into w.env.folder(), and queues the chosen path, any answer and a duringModal handler for
 * the modal window before triggering mnuImport or mnuExport. Once trigger returns, the test checks
 * the stored rows by SQL, the list, the form and the recorded messages. The helpers below write
 * and read files, build vCards and accept the column mapping window.
 */
#include "main_window/MainWindowFixture.h"

#include "transfer/ColumnMappingDialog.h"
#include "transfer/ExportDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QProgressDialog>
#include <QRadioButton>

namespace {

void writeFile(const QString& path, const QByteArray& data)
{
    // The file is closed when QFile goes out of scope, so the data is on disk before the import
    // reads it; a failed QVERIFY here returns from this helper only.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened reads as an empty array, so a missing export shows up as empty
    // text.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray card(const QString& given, const QString& family, const QString& email, const QString& extra = {})
{
    // The four values are filled in by one arg call, so a % sign in a value is not read as a
    // placeholder. N holds the family name first and FN the given name first: card("Bea", "Two",
    // ...) gives N:Two;Bea;;; and FN:Bea Two. extra goes just before END:VCARD and must end with
    // its own CRLF; without it a card has six lines.
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%2;%1;;;\r\nFN:%1 %2\r\nEMAIL:%3\r\n%4END:VCARD\r\n")
        .arg(given, family, email, extra)
        .toUtf8();
}

int contacts(const MainWindow& w)
{
    // Counts straight from the Contacts table, whatever the list shows.
    return w.env.scalar("SELECT count(*) FROM Contacts").toInt();
}

QStringList listedFirstNames(const MainWindow& w)
{
    // Column 1 of a list row holds the first name; column 2, used below, holds the last name.
    QStringList names;
    for (int row = 0; row < w.form->ListView1->count(); ++row)
        names << w.listRow(row).at(1);
    return names;
}

// Accepts the mapping window as a user would, after `change` has had its way with it.
void acceptMapping(MainWindow& w, const std::function<void(ColumnMappingDialog&)>& change = {})
{
    // The handler is kept in duringModal and runs when a modal window opens, after this function
    // has returned, so change is captured by copy. The import button is checked before the click,
    // so a change that leaves the mapping invalid fails the test here rather than going unnoticed.
    w.duringModal = [change](QDialog& window) {
        auto* mapping = qobject_cast<ColumnMappingDialog*>(&window);
        QVERIFY(mapping);
        if (change)
            change(*mapping);
        QVERIFY(mapping->cmdImport->isEnabled());
        QTest::mouseClick(mapping->cmdImport, Qt::LeftButton);
    };
}

}  // namespace

class TestImportExport : public QObject {
    Q_OBJECT
private slots:
    void csvThroughTheMappingWindow();
    void duplicates_data();
    void duplicates();
    void cancelStoresNothing_data();
    void cancelStoresNothing();
    void brokenFile_data();
    void brokenFile();
    void fileOfNoKnownKind();
    void twoColumnsIntoOneFieldAreRefused();
    void vCardFilesAsked_data();
    void vCardFilesAsked();
    void webAddressBookThroughTheMappingWindow();
    void exportWritesTheFile_data();
    void exportWritesTheFile();
    void failedExportIsReported();
};

void TestImportExport::csvThroughTheMappingWindow()
{
    MainWindow w;
    w.addContact("Al", "One");
    // A caption the user renamed names a column too.
    QSettings(QStringLiteral("Quillmere"), QStringLiteral("Telvarin")).setValue("Telvarin/Label 20", "Shoe Size");
    // load() comes after the caption is written; the guesses checked below map the header "Shoe
    // Size" to Hometown through this caption.
    QVERIFY(w.load());
    // An edit not yet stored is kept through the import, and its contact stays the one shown.
    w.retype(w.box(1), "Oneill");
    const QString path = w.env.folder() + "/people.csv";
    // Eve's last name is quoted for its comma, and her colour holds a CRLF inside quotes, so the
    // file has two records over three lines; Dora's birthday, 30 February, is no date.
    writeFile(path,
              "First Name,Last Name,E-mail Address,Phone,Shoe Size,Favourite Colour,Birthday\r\n"
              "Dora,Delta,dora@example.org,555 1234,38,red,1990-02-30\r\n"
              "Eve,\"Echo, Jr.\",eve@example.org,555 9876,41,\"blue\r\nand green\",1991-04-05\r\n");
    w.env.chooseFile(path);
    QStringList guessed;
    QStringList headers;
    // The lambda takes guessed and headers by reference; it runs inside trigger() below, while
    // they are still alive, and they are read after trigger returns.
    acceptMapping(w, [&](ColumnMappingDialog& mapping) {
        for (QComboBox* combo : mapping.cboField)
            guessed << combo->currentData().toString();
        for (int column = 0; column < mapping.Preview->model()->columnCount(); ++column)
            headers << mapping.Preview->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(mapping.Preview->model()->rowCount(), 2);
        QCOMPARE(mapping.Preview->model()->index(1, 5).data().toString(), QString("blue\r\nand green"));
        // The phone is a home number, whatever the header suggests: chosen with the keyboard.
        QComboBox* phone = mapping.cboField.at(3);
        phone->setFocus();
        const int home = phone->findData("HomePhone");
        while (phone->currentIndex() != home)
            QTest::keyClick(phone, phone->currentIndex() < home ? Qt::Key_Down : Qt::Key_Up);
    });
    w.find<QAction>("mnuImport")->trigger();

    // One file request, an open one, whose filters include *.csv.
    QCOMPARE(w.env.fileRequests().size(), 1);
    QCOMPARE(w.env.fileRequests().first().mode, FileRequest::Open);
    QVERIFY(w.env.fileRequests().first().filters.join(' ').contains("*.csv"));
    QCOMPARE(w.openedWindows, QStringList{"Import people.csv"});
    QCOMPARE(headers, (QStringList{"First Name", "Last Name", "E-mail Address", "Phone", "Shoe Size",
                                   "Favourite Colour", "Birthday"}));
    // An empty entry means the column is left out: Favourite Colour has no field.
    QCOMPARE(guessed, (QStringList{"FirstName", "LastName", "EmailName", "WorkPhone", "Hometown", "", "Birthdate"}));

    // Al plus the two imported rows gives 3.
    QCOMPARE(contacts(w), 3);
    QCOMPARE(w.env
                 .scalar("SELECT LastName || '|' || EmailName || '|' || HomePhone || '|' || Hometown || '|' || "
                         "coalesce(WorkPhone, 'none') FROM Contacts WHERE FirstName = 'Eve'")
                 .toString(),
             QString("Echo, Jr.|eve@example.org|555 9876|41|none"));
    QCOMPARE(listedFirstNames(w), (QStringList{"Al", "Dora", "Eve"}));
    // box(1), retyped before the import, holds the last name: both the list and the stored row
    // read Oneill afterwards.
    QCOMPARE(w.listRow(0).at(2), QString("Oneill"));
    QCOMPARE(w.env.scalar("SELECT LastName FROM Contacts WHERE FirstName = 'Al'").toString(), QString("Oneill"));
    // The form still shows Al, with the edit kept.
    QCOMPARE(w.form->FullName1->text(), QString("Al Oneill"));
    QCOMPARE(w.env.shown().size(), 1);
    // The summary lines are joined by CRLF: 2 imported, none skipped, one warning.
    QVERIFY2(w.env.shown().first().text.startsWith("Imported from people.csv: 2 contact(s).\r\nSkipped as already in "
                                                   "Telvarin: 0.\r\nWarnings: 1."),
             qPrintable(w.env.shown().first().text));
    // The warning names the line and the column as the file has them.
    const QString details = w.env.shown().first().details;
    QVERIFY2(details.startsWith("Line 2: ") && details.contains("\"Birthday\"") && !details.contains('\n'),
             qPrintable(details));
    // The valid date is stored as 1991-04-05, while Dora's row is stored with a NULL birthday
    // rather than refused.
    QCOMPARE(w.env.scalar("SELECT Birthdate FROM Contacts WHERE FirstName = 'Eve'").toString(), QString("1991-04-05"));
    QVERIFY(w.env.scalar("SELECT Birthdate FROM Contacts WHERE FirstName = 'Dora'").isNull());
}

void TestImportExport::duplicates_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("importDuplicates");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("summary");
    // withCopy expects the file's AL stored beside the existing Al.
    const QStringList withCopy{"Al", "AL", "Bea"};
    QTest::newRow("vCard, duplicates skipped")
        << "cards.vcf" << false << QStringList{"Al", "Bea"} << "1 contact(s).\r\nSkipped as already in Telvarin: 1.";
    QTest::newRow("vCard, duplicates too")
        << "cards.vcf" << true << withCopy << "2 contact(s).\r\nSkipped as already in Telvarin: 0.";
    QTest::newRow("CSV, duplicates skipped")
        << "cards.csv" << false << QStringList{"Al", "Bea"} << "1 contact(s).\r\nSkipped as already in Telvarin: 1.";
    QTest::newRow("CSV, duplicates too") << "cards.csv" << true << withCopy
                                         << "2 contact(s).\r\nSkipped as already in Telvarin: 0.";
}

// The same contacts in either format; a vCard import asks, the mapping window has the check box. The
// vCard's category becomes a contact type the form offers at once.
void TestImportExport::duplicates()
{
    QFETCH(QString, file);
    QFETCH(bool, importDuplicates);
    QFETCH(QStringList, listed);
    QFETCH(QString, summary);
    MainWindow w;
    w.addContact({{"FirstName", "Al"}, {"LastName", "One"}, {"EmailName", "al@example.org"}});
    QVERIFY(w.load());
    const QString path = w.env.folder() + "/" + file;
    // The format follows the file's extension.
    const bool vCard = file.endsWith(".vcf");
    if (vCard) {
        writeFile(path,
                  card("AL", "one", "al@example.org") + card("Bea", "Two", "bea@example.org", "CATEGORIES:Golf\r\n"));
        // For vCard the answer is queued for the question about duplicates.
        w.env.answer(importDuplicates ? QMessageBox::Yes : QMessageBox::No);
    } else {
        // Semicolons and LF line ends, with headers already named after fields.
        writeFile(path, "FirstName;LastName;EmailName\nAL;one;al@example.org\nBea;Two;bea@example.org\n");
        acceptMapping(w, [importDuplicates](ColumnMappingDialog& mapping) {
            // Space is pressed only when duplicates are wanted; left untouched, the check box
            // leads to skipping.
            mapping.chkDuplicates->setFocus();
            if (importDuplicates)
                QTest::keyClick(mapping.chkDuplicates, Qt::Key_Space);
        });
    }
    w.env.chooseFile(path);
    w.find<QAction>("mnuImport")->trigger();

    QCOMPARE(listedFirstNames(w), listed);
    // Ordered by ContactID, the stored rows come in the same order as the list.
    QCOMPARE(w.env
                 .scalar("SELECT group_concat(FirstName, ',') FROM (SELECT FirstName FROM Contacts ORDER BY "
                         "ContactID)")
                 .toString(),
             listed.join(','));
    const MessageRequest& last = w.env.shown().last();
    QVERIFY2(last.text.contains(summary), qPrintable(last.text));
    // The question is the first message and the summary the last; the question's title is Import.
    if (vCard) {
        // Asked once the file was read, with what it found.
        QVERIFY(w.env.shown().first().text.startsWith("1 of the 2 contact(s) of cards.vcf are already in Telvarin"));
        QVERIFY(w.env.shown().first().text.endsWith("Import duplicates too?"));
        QCOMPARE(w.env.shown().first().title, QString("Import"));
        // The category Golf becomes one row in [Contact Types], and the form's contact type box
        // lists it without another load().
        QCOMPARE(w.env.scalar("SELECT count(*) FROM [Contact Types] WHERE ContactType = 'Golf'").toInt(), 1);
        QVERIFY(w.form->dcbContactType->findText("Golf") >= 0);
    }
}

void TestImportExport::cancelStoresNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("vCard") << "cards.vcf";
    QTest::newRow("CSV") << "cards.csv";
}

void TestImportExport::cancelStoresNothing()
{
    QFETCH(QString, file);
    MainWindow w;
    w.addContact("Al", "One");
    QVERIFY(w.load());
    const QString path = w.env.folder() + "/" + file;
    if (file.endsWith(".vcf")) {
        QByteArray cards;
        // Fifty cards for the vCard case; the CSV case has two rows.
        for (int i = 0; i < 50; ++i)
            cards += card(QStringLiteral("Given%1").arg(i), "Family", QStringLiteral("p%1@example.org").arg(i));
        writeFile(path, cards);
    } else {
        writeFile(path, "FirstName,LastName\nBea,Two\nCy,Three\n");
        acceptMapping(w);
    }
    w.env.chooseFile(path);
    int progressWindows = 0;
    // The hook runs when the progress window is shown; the window must be modal, and its push
    // button, labelled Cancel, is clicked at once.
    w.form->progressShown = [&](QProgressDialog& progress) {
        ++progressWindows;
        QVERIFY(progress.windowModality() != Qt::NonModal);
        auto* cancel = progress.findChild<QPushButton*>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QString("Cancel"));
        cancel->click();
    };
    w.find<QAction>("mnuImport")->trigger();

    // One progress window, and after cancelling only Al is stored and listed.
    QCOMPARE(progressWindows, 1);
    QCOMPARE(contacts(w), 1);
    QCOMPARE(listedFirstNames(w), QStringList{"Al"});
    // The last message tells that nothing of the file was stored; on failure all shown texts are
    // printed, joined by " / ".
    QVERIFY2(w.env.shown().last().text.startsWith("The import was cancelled. Nothing of " + file),
             qPrintable(w.env.shownTexts().join(" / ")));
}

void TestImportExport::brokenFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("faultLine");
    QTest::addColumn<QStringList>("stored");
    const QByteArray csv = "FirstName,LastName,Birthdate\nBea,Two,\nCy,Three,,extra\nDi,Four,\n";
    QTest::newRow("CSV row too long, No") << "rows.csv" << csv << int(QMessageBox::No) << "Line 3" << QStringList{};
    QTest::newRow("CSV row too long, Yes")
        << "rows.csv" << csv << int(QMessageBox::Yes) << "Line 3" << QStringList{"Bea", "Di"};
    const QByteArray cut = card("Bea", "Two", "bea@example.org") + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Three;Cy\r\n";
    QTest::newRow("truncated card, No") << "cut.vcf" << cut << int(QMessageBox::No) << "Line 7" << QStringList{};
    QTest::newRow("truncated card, Yes") << "cut.vcf" << cut << int(QMessageBox::Yes) << "Line 7" << QStringList{"Bea"};
}

// A faulty file stores nothing unless the user asks for the contacts that can be read; the summary
// then names the line left out.
void TestImportExport::brokenFile()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, data);
    QFETCH(int, answer);
    QFETCH(QString, faultLine);
    QFETCH(QStringList, stored);
    MainWindow w;
    w.addContact("Al", "One");
    QVERIFY(w.load());
    const QString path = w.env.folder() + "/" + file;
    writeFile(path, data);
    if (!file.endsWith(".vcf"))
        acceptMapping(w);
    // The one queued answer replies to the offer to store what can be read.
    w.env.answer(QMessageBox::StandardButton(answer));
    w.env.chooseFile(path);
    w.find<QAction>("mnuImport")->trigger();

    // A vCard file is read before any question: the offer comes first, and no duplicate is there.
    const QList<MessageRequest>& shown = w.env.shown();
    // The offer is the first message shown, ahead of any summary.
    const int offer = 0;
    QVERIFY(shown.size() > offer);
    QCOMPARE(shown.at(offer).icon, QMessageBox::Question);
    QVERIFY2(shown.at(offer).text.contains(faultLine + ": "), qPrintable(shown.at(offer).text));
    QVERIFY(shown.at(offer).text.contains("Nothing of it has been stored."));
    // The seeded Al is left out of the count, so a No stores nothing and a Yes stores only the
    // readable contacts.
    QCOMPARE(w.env.scalar("SELECT count(*) FROM Contacts WHERE FirstName <> 'Al'").toInt(), stored.size());
    QCOMPARE(listedFirstNames(w), QStringList{"Al"} + stored);
    // Yes adds a summary whose details name the fault line as left out; No shows the offer alone.
    if (answer == QMessageBox::Yes) {
        QCOMPARE(shown.size(), offer + 2);
        QVERIFY2(shown.last().details.startsWith(faultLine + ": ") && shown.last().details.contains("left out"),
                 qPrintable(shown.last().details));
    } else {
        QCOMPARE(shown.size(), offer + 1);
    }
}

void TestImportExport::fileOfNoKnownKind()
{
    MainWindow w;
    QVERIFY(w.load());
    const QString path = w.env.folder() + "/book.xls";
    writeFile(path, "FirstName\nBea\n");
    w.env.chooseFile(path);
    // An .xls file is refused before any window opens: nothing stored, and one critical message
    // naming the file.
    w.find<QAction>("mnuImport")->trigger();
    QCOMPARE(contacts(w), 0);
    QCOMPARE(w.env.shown().size(), 1);
    QCOMPARE(w.env.shown().first().icon, QMessageBox::Critical);
    QVERIFY(w.env.shown().first().text.contains("book.xls"));
    QVERIFY(w.openedWindows.isEmpty());
}

void TestImportExport::twoColumnsIntoOneFieldAreRefused()
{
    MainWindow w;
    QVERIFY(w.load());
    const QString path = w.env.folder() + "/two.csv";
    writeFile(path, "First Name,Given,Last Name\nBea,B.,Two\n");
    w.env.chooseFile(path);
    QString problem;
    bool enabledWithClash = true;
    acceptMapping(w, [&](ColumnMappingDialog& mapping) {
        // Column 1, Given, is set to FirstName, the field already guessed for column 0; the label
        // numbers columns from 1, so it names columns 1 and 2.
        mapping.cboField.at(1)->setCurrentIndex(mapping.cboField.at(1)->findData("FirstName"));
        // Label and button are read while the clash stands; then column 1 is set back to (none),
        // so acceptMapping's check of the button passes and the Given column is not stored.
        problem = mapping.lblProblem->text();
        enabledWithClash = mapping.cmdImport->isEnabled();
        mapping.cboField.at(1)->setCurrentIndex(0);  // (none)
    });
    w.find<QAction>("mnuImport")->trigger();
    QVERIFY(!enabledWithClash);
    QVERIFY2(problem.startsWith("Columns 1 and 2 both go to"), qPrintable(problem));
    // Only First Name and Last Name were imported: Bea Two.
    QCOMPARE(w.env.scalar("SELECT FirstName || ' ' || LastName FROM Contacts").toString(), QString("Bea Two"));
    // Into a database that was empty: the list and the form show the first contact.
    QCOMPARE(listedFirstNames(w), QStringList{"Bea"});
    QCOMPARE(w.form->FullName1->text(), QString("Bea Two"));
}

// Questions come only where they mean something: none for a file that never was a vCard (it is
// refused), none about duplicates where nothing is there; a file's name is never read as a
// placeholder of the summary.
void TestImportExport::vCardFilesAsked_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("contactThere");
    QTest::addColumn<QStringList>("shown");  // the start of each message shown, in order
    QTest::addColumn<int>("stored");

    const QByteArray bea = card("Bea", "Two", "bea@example.org");
    // Into an empty database, and where no contact of the file is there, the summary is the only
    // message: no question about duplicates.
    QTest::newRow("into an empty database")
        << "cards.vcf" << bea << false << QStringList{"Imported from cards.vcf: 1 contact(s)."} << 1;
    QTest::newRow("nothing of the file there")
        << "cards.vcf" << bea << true << QStringList{"Imported from cards.vcf: 1 contact(s)."} << 1;
    // The whole summary is checked, so %1 and %2 in the file name must stay as typed.
    QTest::newRow("percent signs in the name")
        << "pct%1and%2.vcf" << bea << false
        << QStringList{"Imported from pct%1and%2.vcf: 1 contact(s).\r\nSkipped as already in Telvarin: 0.\r\n"
                       "Warnings: 0."}
        << 1;
    QTest::newRow("a picture named .vcf") << "photo.vcf" << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01", 12) << true
                                          << QStringList{"photo.vcf cannot be imported:\r\nLine 1: "} << 0;
    QTest::newRow("a web page renamed .vcf") << "page.vcf" << QByteArray("<!DOCTYPE html>\n<html><body>\n") << true
                                             << QStringList{"page.vcf cannot be imported:\r\nLine 1: "} << 0;
    QTest::newRow("UTF-16 with nothing in it")
        << "wide.vcf" << QByteArray("\xFF\xFE\r\0\n\0", 6) << true << QStringList{"wide.vcf cannot be imported:"} << 0;
}

void TestImportExport::vCardFilesAsked()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, data);
    QFETCH(bool, contactThere);
    QFETCH(QStringList, shown);
    QFETCH(int, stored);
    MainWindow w;
    if (contactThere)
        w.addContact("Al", "One");
    QVERIFY(w.load());
    const QString path = w.env.folder() + "/" + file;
    writeFile(path, data);
    w.env.chooseFile(path);
    w.find<QAction>("mnuImport")->trigger();
    const QStringList texts = w.env.shownTexts();
    // As many messages as expected, each starting as given, so an extra question fails the count.
    QCOMPARE(texts.size(), shown.size());
    for (int i = 0; i < shown.size(); ++i)
        QVERIFY2(texts[i].startsWith(shown[i]), qPrintable(texts[i]));
    // stored counts only the file's contacts; the seeded Al is added when present.
    QCOMPARE(contacts(w), stored + (contactThere ? 1 : 0));
}

// A web address book's export: a value beside each column, every column in the list, phones by the
// type beside them, the first address, the last real group, and the columns left out named.
void TestImportExport::webAddressBookThroughTheMappingWindow()
{
    MainWindow w;
    QVERIFY(w.load());
    const QString path = w.env.folder() + "/contacts.csv";
    writeFile(path,
              "Name,Given Name,Family Name,Group Membership,E-mail 1 - Type,E-mail 1 - Value,E-mail 2 - Type,"
              "E-mail 2 - Value,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,Phone 3 - Type,"
              "Phone 3 - Value,Address 1 - Type,Address 1 - Street,Address 1 - City,Address 1 - Region,"
              "Address 1 - Postal Code,Address 1 - Country\r\n"
              "Ann Lee,Ann,Lee,* myContacts ::: Customers,* Work,ann@x.test,Home,ann@home.test,Mobile,0170 1,Work,"
              "030 2,Mobile,0170 3,Work,1 Road,Berlin,BE,10115,Germany\r\n");
    w.env.chooseFile(path);
    QStringList guessed;
    QString sample;
    int rows = 0;
    acceptMapping(w, [&](ColumnMappingDialog& mapping) {
        // One combo per column: 20 for the 20 headers.
        rows = int(mapping.cboField.size());
        for (QComboBox* combo : mapping.cboField)
            guessed << combo->currentData().toString();
        // lblSample 9 is column 10, Phone 1 - Value; its tooltip holds the first row's value, and
        // its accessible description numbers columns from 1.
        sample = mapping.lblSample.at(9)->toolTip();
        QCOMPARE(mapping.lblSample.at(9)->accessibleDescription(), QString("Sample value of column 10"));
        QVERIFY(mapping.lblProblem->text().isEmpty());
    });
    w.find<QAction>("mnuImport")->trigger();

    QCOMPARE(rows, 20);
    QCOMPARE(sample, QString("0170 1"));
    // Each phone Value column goes to PhoneByType, read with the Type column beside it; the Type
    // columns get no field of their own.
    QCOMPARE(guessed,
             (QStringList{"",     "FirstName",       "LastName",   "ContactType", "", "EmailName",   "", "",
                          "",     "PhoneByType",     "",           "PhoneByType", "", "PhoneByType", "", "Address",
                          "City", "StateOrProvince", "PostalCode", "Country"}));
    // Phone 1, Mobile, fills MobilePhone and Phone 2, Work, fills WorkPhone; Phone 3, a second
    // Mobile, lands in Notes, and HomePhone stays NULL. Of "* myContacts ::: Customers" the group
    // stored is Customers.
    QCOMPARE(w.env
                 .scalar("SELECT MobilePhone || '|' || WorkPhone || '|' || coalesce(HomePhone, '-') || '|' || City || "
                         "'|' || PostalCode || '|' || t.ContactType || '|' || Notes FROM Contacts c JOIN [Contact "
                         "Types] t ON t.ContactTypeID = c.ContactTypeID")
                 .toString(),
             QString("0170 1|030 2|-|Berlin|10115|Customers|Also in the imported row:\nPhone (Mobile): 0170 3"));
    const MessageRequest& summary = w.env.shown().last();
    // The columns not imported are the unmapped ones except the three phone Type columns, which
    // were read as the types of the phones beside them.
    QVERIFY2(summary.text.contains("Warnings: 1.") &&
                 summary.text.contains("Columns not imported: Name, E-mail 1 - Type, E-mail 2 - Type, E-mail 2 - "
                                       "Value, Address 1 - Type."),
             qPrintable(summary.text));
}

void TestImportExport::exportWritesTheFile_data()
{
    // csv picks the format button and currentOnly the current-contact button; suggested is the
    // name offered when saving.
    QTest::addColumn<bool>("csv");
    QTest::addColumn<bool>("currentOnly");
    QTest::addColumn<QString>("suggested");
    // All contacts suggest Contacts, the current one its full name, Bea Two.
    QTest::newRow("all as vCard") << false << false << "Contacts.vcf";
    QTest::newRow("current as vCard") << false << true << "Bea Two.vcf";
    QTest::newRow("all as CSV") << true << false << "Contacts.csv";
    QTest::newRow("current as CSV") << true << true << "Bea Two.csv";
}

void TestImportExport::exportWritesTheFile()
{
    QFETCH(bool, csv);
    QFETCH(bool, currentOnly);
    QFETCH(QString, suggested);
    MainWindow w;
    w.addContact({{"FirstName", "Al"}, {"LastName", "One"}, {"City", "Åre, Jämtland"}});
    w.addContact({{"FirstName", "Bea"}, {"LastName", "Two"}, {"Notes", "line one\nline two"}});
    QVERIFY(w.load());
    // Row 1 is Bea, made current.
    w.clickRow(1);
    // An edit not yet stored goes out as shown.
    w.retype(w.box(4), "Chief");
    w.duringModal = [&](QDialog& window) {
        auto* dialog = qobject_cast<ExportDialog*>(&window);
        QVERIFY(dialog);
        // The current-contact button names the contact shown.
        QVERIFY(dialog->optCurrent->text().contains("Bea Two"));
        // Left alone, the dialog exports all contacts as vCard; accept() is called directly
        // instead of clicking a button.
        if (csv)
            QTest::mouseClick(dialog->optCsv, Qt::LeftButton);
        if (currentOnly)
            QTest::mouseClick(dialog->optCurrent, Qt::LeftButton);
        dialog->accept();
    };
    const QString path = w.env.folder() + (csv ? "/out.csv" : "/out.vcf");
    w.env.chooseFile(path);
    w.find<QAction>("mnuExport")->trigger();

    QCOMPARE(w.env.fileRequests().size(), 1);
    QCOMPARE(w.env.fileRequests().first().mode, FileRequest::Save);
    QCOMPARE(w.env.fileRequests().first().suggestedName, suggested);
    // Read as UTF-8, so Åre can be matched.
    const QString text = QString::fromUtf8(readFile(path));
    QVERIFY2(text.contains("Bea") && text.contains("Chief"), qPrintable(text));
    // Åre belongs to Al, so it appears only when all contacts go out.
    QCOMPARE(text.contains("Åre"), !currentOnly);
    QCOMPARE(text.startsWith("BEGIN:VCARD"), !csv);
    QCOMPARE(w.env.shown().size(), 1);
    // The confirmation starts with the count exported: 1 or 2.
    QVERIFY2(w.env.shown().first().text.startsWith(QString::number(currentOnly ? 1 : 2) + " contact(s) exported"),
             qPrintable(w.env.shown().first().text));
}

// A file that cannot be written is reported, not confirmed.
void TestImportExport::failedExportIsReported()
{
    MainWindow w;
    w.addContact("Al", "One");
    QVERIFY(w.load());
    // Accepts the dialog with its defaults.
    w.duringModal = [](QDialog& window) { window.accept(); };
    // The folder does not exist, so the file cannot be created.
    const QString path = w.env.folder() + "/missing folder/out.vcf";
    w.env.chooseFile(path);
    w.find<QAction>("mnuExport")->trigger();
    QCOMPARE(w.env.shown().size(), 1);
    QCOMPARE(w.env.shown().first().icon, QMessageBox::Critical);
    QVERIFY2(w.env.shown().first().text.contains("No file has been changed."), qPrintable(w.env.shown().first().text));
    // No file is left behind.
    QVERIFY(!QFile::exists(path));
}

// QTEST_MAIN creates a full application, as these tests open widgets and dialogs.
QTEST_MAIN(TestImportExport)
#include "tst_import_export.moc"
