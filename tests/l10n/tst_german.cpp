// The program in German: every window shows its texts translated, counts take the plural their
// number needs, and the translation is chosen from the user's languages.

#include "main_window/MainWindowFixture.h"

#include "app/Splash.h"
#include "data/DataError.h"
#include "database/Access1.h"
#include "l10n/Translations.h"
#include "transfer/ColumnMappingDialog.h"
#include "transfer/JetTableDialog.h"
#include "ui/Services.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTranslator>
#include <functional>

namespace {

// Every text a window shows or names for a screen reader, in the order of its widgets.
QStringList shownTexts(const QWidget* window)
{
    QStringList texts{window->windowTitle(), window->accessibleName()};
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        texts << widget->accessibleName() << widget->toolTip();
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            texts << box->title();
        if (const auto* tabs = qobject_cast<const QTabWidget*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        // The menu bar's overflow menu repeats the menus that did not fit its width, and longer German
        // titles make more of them overflow: they are counted once, as the menus themselves.
        if (qobject_cast<const QMenu*>(widget) && widget->objectName().isEmpty() &&
            qobject_cast<const QMenuBar*>(widget->parentWidget()))
            continue;
        if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
            texts << menu->title();
            for (const QAction* action : menu->actions())
                texts << action->text();
        }
        if (const auto* list = qobject_cast<const QListWidget*>(widget))
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
        if (const auto* header = qobject_cast<const QHeaderView*>(widget); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                if (!header->isSectionHidden(i))
                    texts << header->model()->headerData(i, header->orientation()).toString();
    }
    texts.removeAll(QString());
    return texts;
}

// Opens one window of the program on a loaded main window and returns its texts.
using Opener = std::function<QStringList(MainWindow&)>;

QStringList openModal(MainWindow& w, const std::function<void()>& command)
{
    QStringList texts;
    w.duringModal = [&texts](QDialog& window) { texts = shownTexts(&window); };
    command();
    return texts;
}

Opener button(int index)
{
    return [index](MainWindow& w) { return openModal(w, [&] { QTest::mouseClick(w.button(index), Qt::LeftButton); }); };
}

}  // namespace

class TestGerman : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { qDeleteAll(qApp->findChildren<QTranslator*>()); }
    void everyWindowIsTranslated_data();
    void everyWindowIsTranslated();
    void countsTakeTheirPlural_data();
    void countsTakeTheirPlural();
    void languageFollowsTheLocale_data();
    void languageFollowsTheLocale();
    void qtsOwnButtonsAreTranslated();
};

void TestGerman::everyWindowIsTranslated_data()
{
    QTest::addColumn<Opener>("open");
    QTest::addColumn<QString>("german");          // one text the German window shows
    QTest::addColumn<QStringList>("sameInBoth");  // texts that are the same in both languages

    QTest::newRow("main window") << Opener([](MainWindow& w) { return shownTexts(w.form.get()); })
                                 << QString("Kontakt speichern")
                                 << QStringList{"Telvarin", "Region", "Al One", "Al One"};
    QTest::newRow("search") << button(7) << QString("Suchergebnisse") << QStringList{};
    QTest::newRow("contact types") << button(4) << QString("Kontakttypen") << QStringList{};
    // The boxes hold the captions of the main window, which are German already.
    QTest::newRow("field captions") << button(8) << QString("Beschriftungen bearbeiten") << QStringList{};
    QTest::newRow("reports") << button(5) << QString("Anrufliste") << QStringList{};
    QTest::newRow("export") << Opener([](MainWindow& w) {
        return openModal(w, [&] { w.find<QAction>("mnuExport")->trigger(); });
    }) << QString("&Alle Kontakte")
                            << QStringList{"Format", "Format"};
    QTest::newRow("import columns") << Opener([](MainWindow& w) {
        const QString path = w.env.folder() + "/people.csv";
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("First Name,Shoe size\nAl,44\n") <= 0)
            return QStringList();
        file.close();
        w.env.chooseFile(path);
        return openModal(w, [&] { w.find<QAction>("mnuImport")->trigger(); });
    }) << QString("&Doppelte auch importieren")
                                    << QStringList{"First Name", "Shoe size", "Al", "Al"};
    QTest::newRow("import table") << Opener([](MainWindow&) {
        JetTableDialog dialog("old.mdb", {{"Contacts", 1}, {"Calls", 12}});
        return shownTexts(&dialog);
    }) << QString("Contacts (1 Zeile)")
                                  << QStringList{};
    QTest::newRow("splash") << Opener([](MainWindow&) {
        Splash splash;
        return shownTexts(&splash);
    }) << QString("Beim nächsten Start nicht mehr zeigen")
                            << QStringList{};
}

// Each window is opened once in English and once in German: every text it shows that has words
// in English is another text in German, but for the few that read the same in both.
void TestGerman::everyWindowIsTranslated()
{
    QFETCH(Opener, open);
    QFETCH(QString, german);
    QFETCH(QStringList, sameInBoth);

    QStringList english;
    {
        MainWindow w;
        w.addContact("Al", "One");
        QVERIFY(w.load());
        english = open(w);
    }
    QCOMPARE(Translations::Install(*qApp, QLocale(QLocale::German, QLocale::Germany)), QString("de"));
    MainWindow w;
    w.addContact("Al", "One");
    QVERIFY(w.load());
    const QStringList translated = open(w);

    QVERIFY2(translated.contains(german), qPrintable(translated.join(" | ")));
    QCOMPARE(translated.size(), english.size());
    QStringList untranslated;
    for (int i = 0; i < english.size(); ++i)
        if (english.at(i) == translated.at(i) && english.at(i).contains(QRegularExpression("[A-Za-z]{2}")))
            untranslated << english.at(i);
    QVERIFY2(untranslated == sameInBoth, qPrintable(untranslated.join(" | ")));
}

namespace {

// What a count says, on a loaded main window with the given number of contacts.
using Counted = std::function<QString(MainWindow&, int)>;

QString exported(MainWindow& w, int)
{
    w.duringModal = [](QDialog& window) { window.accept(); };
    w.env.chooseFile(w.env.folder() + "/out.vcf");
    w.find<QAction>("mnuExport")->trigger();
    return w.env.shown().value(0).text;
}

// The refusal of the data layer to delete a contact type the contacts still use.
QString typeStillUsed(MainWindow& w, int contacts)
{
    const int type = w.addType("Customer");
    w.env.exec(QString("UPDATE Contacts SET ContactTypeID = %1").arg(type));
    try {
        cnContacts->execute(QString("DELETE FROM [Contact Types] WHERE ContactTypeID = %1").arg(type));
    } catch (const DataError& error) {
        return error.description();
    }
    return QString::number(contacts) + " contacts: nothing refused";
}

}  // namespace

void TestGerman::countsTakeTheirPlural_data()
{
    QTest::addColumn<Counted>("say");
    QTest::addColumn<int>("contacts");
    QTest::addColumn<QString>("said");
    QTest::newRow("one exported") << Counted(exported) << 1 << "1 Kontakt exportiert nach";
    QTest::newRow("two exported") << Counted(exported) << 2 << "2 Kontakte exportiert nach";
    QTest::newRow("type used once") << Counted(typeStillUsed) << 1
                                    << "Der Kontakttyp kann nicht gelöscht werden, er wird noch verwendet: 1 Kontakt.";
    QTest::newRow("type used twice")
        << Counted(typeStillUsed) << 2
        << "Der Kontakttyp kann nicht gelöscht werden, er wird noch verwendet: 2 Kontakte.";
}

// A count in a window's message or in the data layer's refusal takes the German form its number needs.
void TestGerman::countsTakeTheirPlural()
{
    QFETCH(Counted, say);
    QFETCH(int, contacts);
    QFETCH(QString, said);
    Translations::Install(*qApp, QLocale(QLocale::German));
    MainWindow w;
    for (int n = 0; n < contacts; ++n)
        w.addContact("Al", QString::number(n));
    QVERIFY(w.load());
    const QString text = say(w, contacts);
    QVERIFY2(text.startsWith(said), qPrintable(text));
}

void TestGerman::languageFollowsTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("about");  // the title of the About box
    QTest::newRow("German in Germany") << "de_DE"
                                       << "de"
                                       << "Über Telvarin";
    QTest::newRow("German in Austria") << "de_AT"
                                       << "de"
                                       << "Über Telvarin";
    QTest::newRow("English") << "en_GB"
                             << ""
                             << "About Telvarin";
    QTest::newRow("French, not translated") << "fr_FR"
                                            << ""
                                            << "About Telvarin";
    QTest::newRow("C") << "C"
                       << ""
                       << "About Telvarin";
}

void TestGerman::languageFollowsTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, installed);
    QFETCH(QString, about);
    QCOMPARE(Translations::Install(*qApp, QLocale(locale)), installed);
    MainWindow w;
    QVERIFY(w.load());
    w.find<QAction>("mnuAbout")->trigger();
    QCOMPARE(w.env.shown().size(), 1);
    QCOMPARE(w.env.shown().first().title, about);
}

// Qt's own buttons speak the same language, as in the server's password window.
void TestGerman::qtsOwnButtonsAreTranslated()
{
    Translations::Install(*qApp, QLocale(QLocale::German));
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            texts = shownTexts(dialog);
            dialog->reject();
        }
    });
    const auto password = Services::real().askPassword(nullptr, "Telvarin", "Passwort für den Server:");
    QVERIFY(!password);
    QVERIFY2(texts.contains("Abbrechen"), qPrintable(texts.join(" | ")));
}

QTEST_MAIN(TestGerman)
#include "tst_german.moc"
