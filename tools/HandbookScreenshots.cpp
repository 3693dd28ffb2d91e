// Draws the handbook's pictures of Telvarin's windows: the real windows on a demo database in a
// temporary program folder, each grabbed into a PNG of the folder named on the command line.
// scripts/handbook-screenshots.sh runs it off screen.

#include "contact_types/Form2.h"
#include "controls/ListView.h"
#include "database/Access1.h"
#include "database/Schema.h"
#include "main_window/Form1.h"
#include "search/Form4.h"
#include "ui/AppSettings.h"
#include "ui/Services.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <cstdio>

namespace {

// Pending events are processed first, so a tab switch or a selection made just before is painted
// into the grab. On success the path is printed on standard output; on failure the message goes to
// standard error and false is returned. Callers write save(...) && written, so a failed picture
// does not stop the later ones.
bool save(QWidget& window, const QString& folder, const QString& name)
{
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name);
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QCoreApplication::setApplicationName(QStringLiteral("Telvarin"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: telvarin-screenshots FOLDER\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(output)) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }

    // Nothing of the user's: a program folder, a database and settings of its own.
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // Every QSettings object made after this point keeps its user-scope INI file under the
    // temporary folder, so the user's own settings are neither read nor written.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path() + QStringLiteral("/settings"));
    AppSettings::SaveSetting(QStringLiteral("ShowAgain"), QStringLiteral("1"));
    Schema::CreateDatabase(folder.path() + QStringLiteral("/Contacts.mdb"), Schema::Contents::DemoData);
    Services services = Services::real();
    services.programFolder = [&folder] { return folder.path(); };
    // Each message box is answered at once with its default button, or Ok when it has none, so no
    // dialog waits for a click.
    services.message = [](QWidget*, const MessageRequest& request) {
        return request.defaultButton != QMessageBox::NoButton ? request.defaultButton : QMessageBox::Ok;
    };
    services.openWebPage = [](const QString&) {};
    Access1::setProgramFolder(folder.path());

    bool written = true;
    Form1 form(services);
    form.endProgram = [] {};
    // Replaces the modal run. The dialog is shown and grabbed under a file name chosen by its type
    // or object name, then hidden. Returning Rejected makes the caller treat it as cancelled. A
    // dialog with no matching name is shown and hidden without a picture. A window that is never
    // exposed clears written but does not stop the run.
    form.showModal = [&](QDialog& window) {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            written = false;
        QString name;
        if (auto* search = qobject_cast<Form4*>(&window)) {
            search->Text1->setText(QStringLiteral("s"));
            search->PushButton3->click();
            search->ListView1->select(0);
            name = QStringLiteral("search.png");
        } else if (window.objectName() == QLatin1String("Form2")) {
            name = QStringLiteral("contact-types.png");
        } else if (window.objectName() == QLatin1String("Form3")) {
            name = QStringLiteral("reports.png");
        } else if (window.objectName() == QLatin1String("Form5")) {
            name = QStringLiteral("edit-labels.png");
        }
        if (!name.isEmpty())
            written = save(window, output, name) && written;
        window.hide();
        return int(QDialog::Rejected);
    };
    form.Form_Load();
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    // A contact with calls, in the middle of the list.
    form.ListView1->select(form.ListView1->count() / 3);
    // Runs the list's click handler for the row just selected. With 30 contacts, count()/3 selects
    // row 10.
    form.ListView1_Click();
    written = save(form, output, QStringLiteral("main-window.png")) && written;
    form.SSTab1->setCurrentIndex(1);
    written = save(form, output, QStringLiteral("calls.png")) && written;
    form.SSTab1->setCurrentIndex(0);
    // Each click that opens a dialog goes through showModal above, which takes that dialog's
    // picture.
    for (int button : {7, 8, 4, 5})
        form.PushButton1[size_t(button)]->click();
    // Exits with 1 if any picture could not be written or any dialog was never exposed.
    return written ? 0 : 1;
}
