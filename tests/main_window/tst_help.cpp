/*
 * Tests the built-in handbook: where Handbook::IndexPath finds its index.html, which section F1
 * opens in the main window and in each dialog, what the Help menu does with and without the
 * handbook, and the About text. Pages opened and messages shown are read back from the fixture's
 * w.env records. The helpers read the handbook from the source tree and reduce an opened address
 * to its section. Several tests give the fixture's folder a handbook by linking that folder's help
 * directory to the source handbook.
 */
#include "MainWindowFixture.h"

#include "ui/Handbook.h"
#include "ui/ProductInfo.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QUrl>

namespace {

// The folder is fixed when the tests are built; both the file copies and the picture checks read
// from it.
const QString SourceHandbook = QStringLiteral(TELVARIN_SOURCE_DIR "/resources/help");

QString readHandbook()
{
    QFile page(SourceHandbook + "/index.html");
    // An unreadable file gives an empty string, which the later checks on the page's contents then
    // fail.
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
}

// The section a page address opens, empty for the start; "-" when it is not the handbook's page.
QString sectionOf(const QString& address, const QString& indexPath)
{
    // Comparing canonical paths lets a page opened through the linked help folder match. For
    // example, an address ending "index.html#calls" gives "calls", one with no fragment gives "",
    // and any other file or a non-file address gives "-", which no expected section is.
    const QUrl url(address);
    if (!url.isLocalFile() || QFileInfo(url.toLocalFile()).canonicalFilePath() != indexPath)
        return QStringLiteral("-");
    return url.fragment();
}

}  // namespace

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void handbookFound_data();
    void handbookFound();
    void f1OpensTheSectionOfTheWindow_data();
    void f1OpensTheSectionOfTheWindow();
    void menuOpensTheStartOrSaysItIsMissing();
    void handbookLinksAndPicturesResolve();
    void aboutNamesEverything();
};

void TestHelp::handbookFound_data()
{
    // Each row makes a program folder and puts a copy of index.html into the handbook folder;
    // "data/telvarin/help" is found through XDG_DATA_HOME, while "lib/help" sits in neither place
    // searched.
    QTest::addColumn<QString>("programFolder");   // relative to a temporary root
    QTest::addColumn<QString>("handbookFolder");  // where the handbook is put; empty: nowhere
    QTest::addColumn<bool>("found");
    QTest::newRow("in the program folder") << "lib/telvarin"
                                           << "lib/telvarin/help" << true;
    QTest::newRow("in the desktop's data folder") << "lib/telvarin"
                                                  << "data/telvarin/help" << true;
    QTest::newRow("elsewhere") << "lib/telvarin"
                               << "lib/help" << false;
    QTest::newRow("nowhere") << "lib/telvarin"
                             << "" << false;
}

// The handbook is found in the program folder (a build and an installation alike), else in a data
// folder of the desktop.
void TestHelp::handbookFound()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, handbookFolder);
    QFETCH(bool, found);
    QTemporaryDir root;
    // The data variables are pointed into the temporary tree, with XDG_DATA_DIRS naming a folder
    // that is never made, so only the copy placed by the row can be found. The guard restores the
    // earlier values, unsetting a variable that was unset before (qgetenv then returns a null
    // array).
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.path() + "/data"));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root.path() + "/none"));
    const auto restore = qScopeGuard([&] {
        for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", dataHome}, std::pair{"XDG_DATA_DIRS", dataDirs}})
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    });
    QVERIFY(QDir(root.path()).mkpath(programFolder));
    QString page;
    if (!handbookFolder.isEmpty()) {
        QVERIFY(QDir(root.path()).mkpath(handbookFolder));
        page = root.path() + "/" + handbookFolder + "/index.html";
        QVERIFY(QFile::copy(SourceHandbook + "/index.html", page));
    }
    const QString path = Handbook::IndexPath(root.path() + "/" + programFolder);
    // Canonical paths on both sides keep differences in how the path is spelled from failing the
    // test; when nothing is found, an empty path is expected.
    QCOMPARE(path, found ? QFileInfo(page).canonicalFilePath() : QString());
    // The build puts it beside the programs it makes.
    QVERIFY(!Handbook::IndexPath(TELVARIN_BIN_DIR).isEmpty());
}

void TestHelp::f1OpensTheSectionOfTheWindow_data()
{
    QTest::addColumn<QString>("where");  // a page of the main window, a box, or the button of a window
    QTest::addColumn<QString>("section");
    QTest::newRow("contact list") << "ListView1"
                                  << "contact-list";
    QTest::newRow("General page") << "Text1_3"
                                  << "general";
    QTest::newRow("Calls page") << "CallNotes"
                                << "calls";
    QTest::newRow("Additional Info page") << "Text1_22"
                                          << "additional-info";
    QTest::newRow("Search window") << "PushButton1_7"
                                   << "search";
    QTest::newRow("Edit Labels window") << "PushButton1_8"
                                        << "edit-labels";
    QTest::newRow("Contact Types window") << "PushButton1_4"
                                          << "contact-types";
    QTest::newRow("Reports window") << "PushButton1_5"
                                    << "reports";
}

void TestHelp::f1OpensTheSectionOfTheWindow()
{
    QFETCH(QString, where);
    QFETCH(QString, section);
    MainWindow w;
    w.addContact("Al", "One");
    // Through the link, the fixture's folder takes the place of the program folder that
    // Handbook::IndexPath searches.
    QVERIFY(QFile::link(SourceHandbook, w.env.folder() + "/help"));
    QVERIFY(w.load());
    const QString index = Handbook::IndexPath(w.env.folder());
    QVERIFY(!index.isEmpty());
    // These buttons open modal windows, so F1 has to be pressed inside the duringModal hook while
    // the window is running, then the window is hidden so that it returns.
    if (where.startsWith("PushButton1_")) {
        w.duringModal = [&](QDialog& window) {
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            // Opened from inside a click, the window is active for its platform window only.
            QApplication::setActiveWindow(&window);
            QTest::keyClick(&window, Qt::Key_F1);
            window.hide();
        };
        QTest::mouseClick(w.find<QPushButton>(where), Qt::LeftButton);
    } else {
        QWidget* target = w.find<QWidget>(where);
        QVERIFY(target);
        // Switches to the page that holds the target so it is shown and can take the focus before
        // F1.
        for (int tab = 0; tab < w.form->SSTab1->count(); ++tab)
            if (w.form->SSTab1->widget(tab)->isAncestorOf(target))
                w.form->SSTab1->setCurrentIndex(tab);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F1);
    }
    // Exactly one page opens with the expected section, that section exists as an id in the
    // handbook, and no message is shown.
    QCOMPARE(w.env.openedPages().size(), 1);
    QCOMPARE(sectionOf(w.env.openedPages().first(), index), section);
    QVERIFY2(readHandbook().contains("id=\"" + section + "\""), qPrintable(section));
    QCOMPARE(w.env.shown().size(), 0);
}

// Help > Telvarin Handbook opens the first page; without a handbook the user is told, nothing opens.
void TestHelp::menuOpensTheStartOrSaysItIsMissing()
{
    MainWindow w;
    QVERIFY(w.load());
    // No handbook has been linked yet, so the menu must show an error naming the Handbook and open
    // nothing.
    w.find<QAction>("mnuHandbook")->trigger();
    QCOMPARE(w.env.openedPages().size(), 0);
    QCOMPARE(w.env.shown().size(), 1);
    QCOMPARE(w.env.shown().first().title, QString("Error"));
    QVERIFY(w.env.shown().first().text.contains("Handbook"));

    QVERIFY(QFile::link(SourceHandbook, w.env.folder() + "/help"));
    w.find<QAction>("mnuHandbook")->trigger();
    QCOMPARE(w.env.openedPages().size(), 1);
    // Once linked, the menu opens the index page with no fragment, which is the start.
    QCOMPARE(sectionOf(w.env.openedPages().first(), Handbook::IndexPath(w.env.folder())), QString());
}

// Every link inside the handbook leads to a section of it, and every picture it shows is there.
void TestHelp::handbookLinksAndPicturesResolve()
{
    const QString page = readHandbook();
    QVERIFY(!page.isEmpty());
    QStringList problems;
    int links = 0;
    // Only links inside the page (href="#...") are checked, each against a matching id attribute.
    for (const auto& match : QRegularExpression("href=\"#([^\"]+)\"").globalMatch(page)) {
        ++links;
        if (!page.contains("id=\"" + match.captured(1) + "\""))
            problems << "no section " + match.captured(1);
    }
    int pictures = 0;
    for (const auto& match : QRegularExpression("src=\"([^\"]+)\"").globalMatch(page)) {
        ++pictures;
        // Each src is read relative to the source handbook folder; a picture that fails to load or
        // is under 200 pixels wide counts as a problem.
        const QImage picture(SourceHandbook + "/" + match.captured(1));
        if (picture.isNull() || picture.width() < 200)
            problems << "no picture " + match.captured(1);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(", ")));
    // The minimum counts guard against the patterns silently matching nothing.
    QVERIFY(links >= 15);
    QVERIFY(pictures >= 6);
}

void TestHelp::aboutNamesEverything()
{
    MainWindow w;
    QVERIFY(w.load());
    w.find<QAction>("mnuAbout")->trigger();
    QCOMPARE(w.env.shown().size(), 1);
    const QString text = w.env.shown().first().text;
    // Each part must appear in the About message; the database path is compared with native
    // separators.
    for (const QString& part : {QString("version " TELVARIN_VERSION), QString::fromUtf8(About::Copyright),
                                QString::fromUtf8(About::Licence), QString::fromLatin1(About::WebAddress),
                                QDir::toNativeSeparators(w.env.databasePath()), QString("Qt " QT_VERSION_STR)})
        QVERIFY2(text.contains(part), qPrintable(part + " missing from: " + text));
    // The about-Qt entry only has to exist in the menu; it is not triggered.
    QVERIFY(w.find<QAction>("mnuAboutQt"));
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
