#include "MainWindowFixture.h"

#include "controls/NavigatorBar.h"
#include "main_window/CaptionLabel.h"
#include "main_window/FieldCaptions.h"
#include "ui/Mnemonics.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Whether a person could want to reach the widget: it takes input or is a command.
bool interactive(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QTabBar*>(widget);
}

bool inAccessibleTree(QAccessibleInterface* node, QObject* target, int depth = 0)
{
    if (!node || depth > 40)
        return false;
    if (node->object() == target)
        return true;
    for (int i = 0; i < node->childCount(); ++i)
        if (inAccessibleTree(node->child(i), target, depth + 1))
            return true;
    return false;
}

// Walks the window with Tab from its focus widget until the focus comes round again, and checks that
// every widget a person can use is reached, named and part of the window's accessible tree. Returns
// what went wrong, empty when nothing did.
QStringList unreachable(QWidget* window)
{
    QStringList problems;
    QWidget* start = window->focusWidget();
    if (!start) {
        QTest::keyClick(window, Qt::Key_Tab);
        start = window->focusWidget();
    }
    if (!start)
        return {window->objectName() + ": nothing takes the focus"};
    QSet<QWidget*> reached;
    QWidget* at = start;
    for (int step = 0; step < 200; ++step) {
        reached.insert(at);
        QTest::keyClick(at, Qt::Key_Tab);
        at = window->focusWidget();
        if (!at || at == start)
            break;
    }
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!interactive(widget) || !widget->isVisibleTo(window) || !widget->isEnabled())
            continue;
        // A list's headers and corner button belong to the list, the tab bar's scroll buttons to the bar.
        if (qobject_cast<QHeaderView*>(widget) || qobject_cast<QAbstractItemView*>(widget->parentWidget()) ||
            qobject_cast<QTabBar*>(widget->parentWidget()))
            continue;
        const QString name = widget->objectName().isEmpty() ? widget->metaObject()->className() : widget->objectName();
        QWidget* focusTaker = widget->focusProxy() ? widget->focusProxy() : widget;
        if (!reached.contains(focusTaker))
            problems << window->objectName() + ": Tab never reaches " + name;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
        if (!node || node->text(QAccessible::Name).trimmed().isEmpty())
            problems << window->objectName() + ": no accessible name for " + name;
        if (!inAccessibleTree(root, widget))
            problems << window->objectName() + ": not in the accessible tree: " + name;
    }
    return problems;
}

// The letters of the captions shown in the window at this moment, with the menu bar's; a letter used
// twice is named in `clashes`.
QStringList shownLetters(QWidget* window, QStringList* clashes)
{
    QStringList letters;
    if (auto* bar = window->findChild<QMenuBar*>())
        for (const QString& letter : Mnemonics::menuLetters(bar))
            letters << letter;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || !label->buddy())
            continue;
        QString letter;
        if (auto* caption = qobject_cast<CaptionLabel*>(label))
            letter = caption->mnemonic() < 0 ? QString() : label->text().mid(caption->mnemonic(), 1).toCaseFolded();
        else
            letter = Mnemonics::letterOf(label->text());
        if (letter.isEmpty())
            continue;
        if (letters.contains(letter))
            clashes->append(letter + " (" + label->objectName() + ")");
        letters << letter;
    }
    return letters;
}

}  // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void deleteKeyInTheList_data();
    void deleteKeyInTheList();
    void tabFollowsReadingOrder_data();
    void tabFollowsReadingOrder();
    void captionKeysMoveToTheirBoxes_data();
    void captionKeysMoveToTheirBoxes();
    void everyWindowReachableByKeyboard();
};

void TestKeyboard::deleteKeyInTheList_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("row");      // 0-based row moved to with the arrow keys before Delete
    QTest::addColumn<bool>("adding");  // a new contact is being added: Delete Current Contact is off
    QTest::addColumn<bool>("asked");
    QTest::newRow("No keeps every contact") << int(QMessageBox::No) << 1 << false << true;
    QTest::newRow("Yes deletes the row moved to") << int(QMessageBox::Yes) << 2 << false << true;
    QTest::newRow("Yes on the first row") << int(QMessageBox::Yes) << 0 << false << true;
    QTest::newRow("while adding a contact nothing is asked") << int(QMessageBox::Yes) << 1 << true << false;
}

// Delete in the contact list runs "Delete Current Contact" on the row the keyboard is on.
void TestKeyboard::deleteKeyInTheList()
{
    QFETCH(int, answer);
    QFETCH(int, row);
    QFETCH(bool, adding);
    QFETCH(bool, asked);
    MainWindow w;
    const QList<int> keys{w.addContact("Al", "One"), w.addContact("Bea", "Two"), w.addContact("Cy", "Three")};
    QVERIFY(w.load());
    if (adding) {
        QTest::mouseClick(w.button(3), Qt::LeftButton);
        QVERIFY(!w.button(2)->isEnabled());
    }
    ListView* list = w.form->ListView1;
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->selectedIndex(), row);
    const int victim = list->text(row).toInt();
    const QString victimName = w.env
                                   .scalar(QString("SELECT FirstName || ' ' || LastName FROM Contacts WHERE "
                                                   "ContactID = %1")
                                               .arg(victim))
                                   .toString();
    const int before = w.env.scalar("SELECT count(*) FROM Contacts").toInt();
    w.env.clearShown();
    w.env.answer(QMessageBox::StandardButton(answer));
    QTest::keyClick(list, Qt::Key_Delete);

    if (!asked) {
        QCOMPARE(w.env.shown().size(), 0);
        QCOMPARE(w.env.scalar("SELECT count(*) FROM Contacts").toInt(), before);
        return;
    }
    QCOMPARE(w.env.shown().size(), 1);
    QVERIFY2(MainWindow::isDeleteContactQuestion(w.env.shown().first(), victimName),
             qPrintable(w.env.shown().first().text));
    const bool deleted = answer == QMessageBox::Yes;
    QCOMPARE(w.env.scalar("SELECT count(*) FROM Contacts").toInt(), deleted ? before - 1 : before);
    QCOMPARE(w.env.scalar(QString("SELECT count(*) FROM Contacts WHERE ContactID = %1").arg(victim)).toInt(),
             deleted ? 0 : 1);
    for (int key : keys)
        if (key != victim)
            QCOMPARE(w.env.scalar(QString("SELECT count(*) FROM Contacts WHERE ContactID = %1").arg(key)).toInt(), 1);
    QCOMPARE(list->count(), deleted ? 2 : 3);
}

void TestKeyboard::tabFollowsReadingOrder_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("order");  // from the page's first box on
    // Names (left column, then right), phones, address, notes.
    QTest::newRow("General") << 0 << QStringList{"Text1_0",        "Text1_4",  "Text1_6",  "Text1_1",      "Text1_3",
                                                 "dcbContactType", "Text1_7",  "Text1_8",  "Text1_10",     "Text1_11",
                                                 "Text1_16",       "Text1_17", "cmdCall",  "Text1_9",      "Text1_12",     "Text1_13",
                                                 "Text1_14",       "Text1_15", "Text1_18", "PushButton1_3"};
    QTest::newRow("Calls") << 1
                           << QStringList{"DataGrid1", "PushButton1_1", "PushButton1_0", "CallNotes", "PushButton1_3"};
    // The short fields, left column then right, then the three wide boxes from the top.
    QTest::newRow("Additional Info") << 2 << QStringList{"Text1_2",  "Text1_20", "Text1_22", "Text1_19",     "Text1_21",
                                                         "Text1_23", "Text1_24", "Text1_25", "PushButton1_3"};
}

void TestKeyboard::tabFollowsReadingOrder()
{
    QFETCH(int, tab);
    QFETCH(QStringList, order);
    MainWindow w;
    w.addContact("Al", "One");
    QVERIFY(w.load());
    w.form->SSTab1->setCurrentIndex(tab);
    QWidget* first = w.find<QWidget>(order.first());
    QVERIFY2(first, qPrintable(order.first()));
    first->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int step = 0; step < 60 && visited.size() < order.size(); ++step) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        // The call navigator's buttons are on or off with the calls; the bar's own order is its test's.
        if (!qobject_cast<NavigatorBar*>(focus->parentWidget()))
            visited << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(visited, order);
}

void TestKeyboard::captionKeysMoveToTheirBoxes_data()
{
    QTest::addColumn<QStringList>("renamed");  // "slot=caption"
    QTest::addColumn<int>("generalKeys");      // captions of the General page that can have a key
    QTest::newRow("the captions as they come") << QStringList{} << 17;
    QTest::newRow("captions renamed to clash")
        << QStringList{"0=Phone 1:", "10=Phone 2:", "2=Phone 3:", "3=Phone 4:", "5=Phone 5:", "19=Fax:", "20=Fax:"}
        << 18;
    QTest::newRow("a caption with an ampersand") << QStringList{"3=Smith & Sons:"} << 17;
    QTest::newRow("captions without letters") << QStringList{"5=:", "6=--"} << 16;
}

// Every caption's key is its own in the window, and Alt with it moves to the caption's box; renamed
// captions choose their keys again.
void TestKeyboard::captionKeysMoveToTheirBoxes()
{
    QFETCH(QStringList, renamed);
    QFETCH(int, generalKeys);
    MainWindow w;
    w.addContact("Al", "One");
    {
        QSettings settings(QStringLiteral("Quillmere"), QStringLiteral("Telvarin"));
        for (const QString& entry : renamed)
            settings.setValue("Telvarin/" + FieldCaptions::key(entry.section('=', 0, 0).toInt()),
                              entry.section('=', 1));
    }
    QVERIFY(w.load());
    for (const QString& entry : renamed)
        QCOMPARE(w.form->Label1[entry.section('=', 0, 0).toInt()]->text(), entry.section('=', 1));
    for (int tab : {0, 2}) {
        w.form->SSTab1->setCurrentIndex(tab);
        QStringList clashes;
        const QStringList letters = shownLetters(w.form.get(), &clashes);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(", ")));
        int withKey = 0;
        for (QLabel* label : w.form->Label1) {
            auto* caption = static_cast<CaptionLabel*>(label);
            if (!caption->isVisible() || !caption->buddy() || caption->buddy()->focusPolicy() == Qt::NoFocus)
                continue;
            if (caption->mnemonic() < 0) {
                // Only a caption whose every letter and digit is another's key goes without (the
                // General page's eighteen captions share eighteen letters beside the menu bar's, and
                // "Notes:" has none of them to itself).
                const QString text = caption->text();
                const bool allTaken = std::all_of(text.begin(), text.end(), [&](QChar c) {
                    return !c.isLetterOrNumber() || letters.contains(QString(c).toCaseFolded());
                });
                QVERIFY2(allTaken, qPrintable(caption->objectName()));
                continue;
            }
            ++withKey;
            const QChar letter = caption->text().at(caption->mnemonic());
            QVERIFY(letter.isLetterOrNumber());
            w.form->ListView1->setFocus();
            QTest::keyClick(w.form.get(), letter.toLower().toLatin1(), Qt::AltModifier);
            QVERIFY2(QApplication::focusWidget() == caption->buddy(),
                     qPrintable(caption->objectName() + " → " + QApplication::focusWidget()->objectName()));
        }
        QCOMPARE(withKey, tab == 0 ? generalKeys : 8);
    }
}

// Each window, every page of the main window included, can be gone through with Tab alone, and each
// control it reaches is named in the accessible tree.
void TestKeyboard::everyWindowReachableByKeyboard()
{
    MainWindow w;
    const int type = w.addType("Customer");
    w.addContact({{"FirstName", "Al"}, {"LastName", "One"}, {"ContactTypeID", QString::number(type)}});
    QVERIFY(w.load());
    QStringList problems;
    for (int tab = 0; tab < 3; ++tab) {
        w.form->SSTab1->setCurrentIndex(tab);
        w.form->ListView1->setFocus();
        problems << unreachable(w.form.get());
    }
    QStringList windows;
    w.duringModal = [&](QDialog& window) {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) {
            problems << window.objectName() + " never became active";
            return;
        }
        windows << window.objectName();
        problems << unreachable(&window);
        window.hide();
    };
    for (int button : {7, 8, 4, 5})
        QTest::mouseClick(w.button(button), Qt::LeftButton);
    QCOMPARE(windows, QStringList({"Form4", "Form5", "Form2", "Form3"}));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
