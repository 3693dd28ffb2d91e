/*
 * Checks the captions of the main window's 28 labels: their defaults, the names read from the
 * settings store, and the Edit Labels window (Form5) that renames them. Tests write or read the
 * store directly, start a main window and wait for it to become active, then open Edit Labels
 * through its button. While that modal window runs, they act on it from a polling timer. A restart
 * is a reset of the form followed by a new one on the same environment, so the store carries names
 * from one run to the next.
 */
#include "main_window/Form1.h"
#include "main_window/Form5.h"
#include "support/DefaultCaptions.h"
#include "support/TestEnvironment.h"
#include "ui/WindowBehaviours.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <memory>

namespace {

// The settings store as any other program would read it.
QVariant stored(int slot)
{
    // Reads the value for the slot's label key; when nothing is stored, QSettings gives an invalid
    // QVariant.
    QSettings settings("Quillmere", "Telvarin");
    return settings.value(QString("Telvarin/Label %1").arg(slot));
}

void store(int slot, const QString& value)
{
    QSettings settings("Quillmere", "Telvarin");
    settings.setValue(QString("Telvarin/Label %1").arg(slot), value);
}

QStringList captions(const Form1& form)
{
    QStringList texts;
    for (const QLabel* label : form.Label1)
        texts << label->text();
    return texts;
}

// Returns null when the window never becomes active, so each caller checks the pointer first.
std::unique_ptr<Form1> startMainWindow(TestEnvironment& env)
{
    auto form = std::make_unique<Form1>(env.services);
    form->Form_Load();
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        return nullptr;
    return form;
}

// Clicks "Edit Labels", lets `edit` work on the open window, closes it with Escape, and returns to
// the main window.
bool editLabels(Form1& form, const std::function<void(Form5&)>& edit)
{
    // The modal window runs inside mouseClick, so code placed after the click cannot reach it. A
    // 20 ms timer looks for the active Form5, runs edit once (guarded by seen), then closes the
    // window with Escape. The timer stops when poll goes out of scope.
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = qobject_cast<Form5*>(QApplication::activeModalWidget());
        if (!window || seen)
            return;
        seen = true;
        edit(*window);
        QTest::keyClick(window, Qt::Key_Escape);
    });
    poll.start(20);
    QTest::mouseClick(form.PushButton1[8], Qt::LeftButton);
    // The offscreen platform has no window manager to hand the activation back to the main window
    // when the modal window goes: do its part.
    form.activateWindow();
    // False if the window was never found, or if the main window does not become active again.
    return seen && QTest::qWaitForWindowActive(&form);
}

void retype(QLineEdit* box, const QString& text)
{
    // Clearing the box and then typing key by key makes it emit its edit signals on each
    // keystroke, as a user would.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

}  // namespace

class TestEditLabels : public QObject {
    Q_OBJECT
private slots:
    void defaultsWithNoStoredNames();
    void openingStoresAllCaptions();
    void renameShowsAfterCloseAndRestart();
    void emptyingKeepsCaptionForTheRun();
    void windowLayoutAndKeyboard();
    void overlongCaptionsKeepTheFormInTheWindow();
};

void TestEditLabels::defaultsWithNoStoredNames()
{
    TestEnvironment env;
    // An empty stored string falls back to the default, just as a missing one does.
    store(3, "");  // an empty stored name is no name
    auto form = startMainWindow(env);
    QVERIFY(form);
    QCOMPARE(captions(*form), DefaultCaptions);
}

void TestEditLabels::openingStoresAllCaptions()
{
    TestEnvironment env;
    store(7, "Landline:");
    auto form = startMainWindow(env);
    QVERIFY(form);
    QStringList expected = DefaultCaptions;
    expected[7] = "Landline:";
    QCOMPARE(captions(*form), expected);

    QStringList shownInBoxes;
    // Opening Edit Labels shows the current captions in its boxes and writes all 28 to the store,
    // defaults included.
    QVERIFY(editLabels(*form, [&](Form5& window) {
        for (const QLineEdit* box : window.Text1)
            shownInBoxes << box->text();
    }));
    QCOMPARE(shownInBoxes, expected);
    for (int n = 0; n < 28; ++n)
        QCOMPARE(stored(n).toString(), expected[n]);
    QCOMPARE(captions(*form), expected);
}

void TestEditLabels::renameShowsAfterCloseAndRestart()
{
    TestEnvironment env;
    auto form = startMainWindow(env);
    QVERIFY(form);
    QStringList storedWhileTyping;
    QVERIFY(editLabels(*form, [&](Form5& window) {
        retype(window.Text1[16], "Province:");
        // The store is written while typing, before the window closes.
        storedWhileTyping << stored(16).toString();
        // Still the old caption while the window is open.
        storedWhileTyping << form->Label1[16]->text();
    }));
    QCOMPARE(storedWhileTyping, (QStringList{"Province:", "State:"}));
    // The caption changes only once the main window is back, so the check waits for it.
    QTRY_COMPARE(form->Label1[16]->text(), QString("Province:"));
    QCOMPARE(form->Label1[15]->text(), QString("City:"));

    form.reset();
    form = startMainWindow(env);
    QVERIFY(form);
    QCOMPARE(form->Label1[16]->text(), QString("Province:"));
}

void TestEditLabels::emptyingKeepsCaptionForTheRun()
{
    TestEnvironment env;
    store(16, "Province:");
    auto form = startMainWindow(env);
    QVERIFY(form);
    QCOMPARE(form->Label1[16]->text(), QString("Province:"));

    // Emptying stores an empty string, but the caption on screen stays for the rest of the run.
    QVERIFY(editLabels(*form, [&](Form5& window) { retype(window.Text1[16], ""); }));
    QCOMPARE(stored(16), QVariant(QString()));
    QCOMPARE(form->Label1[16]->text(), QString("Province:"));

    // Opened again: the box shows the caption still on screen, which is stored again.
    QVERIFY(editLabels(*form, [&](Form5& window) { QCOMPARE(window.Text1[16]->text(), QString("Province:")); }));
    QCOMPARE(stored(16).toString(), QString("Province:"));

    // Emptied again and then restarted, the empty stored name falls back to the default.
    QVERIFY(editLabels(*form, [&](Form5& window) { retype(window.Text1[16], ""); }));
    form.reset();
    form = startMainWindow(env);
    QVERIFY(form);
    QCOMPARE(form->Label1[16]->text(), QString("State:"));
}

void TestEditLabels::windowLayoutAndKeyboard()
{
    TestEnvironment env;
    auto form = startMainWindow(env);
    QVERIFY(form);
    // Built and shown directly, without the button, so its layout can be checked while it is open.
    Form5 window(env.services, form.get(), form.get());
    window.Form_Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QString("Edit Labels"));

    // Three columns of ten rows, by slot.
    for (int n = 0; n < 28; ++n) {
        const QLineEdit* box = window.Text1[n];
        QCOMPARE(box->objectName(), QString("Text1_%1").arg(n));
        // Nothing is stored here, so each box's accessible name equals the default caption for its
        // slot.
        QCOMPARE(box->accessibleName(), DefaultCaptions[n]);
        QCOMPARE(box->font().family(), QString("Arial"));
        // Slots fill columns of ten. A slot that is not a multiple of ten sits below the one
        // before it; slots 10 and 20 start a new column to the right, level with slot 0.
        if (n % 10 != 0) {
            QCOMPARE(box->x(), window.Text1[n - 1]->x());
            QVERIFY(box->y() > window.Text1[n - 1]->y());
        } else if (n > 0) {
            QVERIFY(box->x() > window.Text1[n - 10]->x() + window.Text1[n - 10]->width() / 2);
            QCOMPARE(box->y(), window.Text1[0]->y());
        }
    }

    // Tab goes through the boxes by slot and Escape closes the window.
    window.Text1[0]->setFocus();
    QTRY_VERIFY(window.Text1[0]->hasFocus());
    for (int n = 1; n < 28; ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window.Text1[n]);
    }
    QTest::keyClick(window.Text1[27], Qt::Key_Escape);
    QTRY_VERIFY(!window.isVisible());
}

void TestEditLabels::overlongCaptionsKeepTheFormInTheWindow()
{
    TestEnvironment env;
    auto standard = startMainWindow(env);
    QVERIFY(standard);
    const int standardWidth = standard->width();
    standard.reset();

    // Captions far longer than any row must not widen the window beyond a margin or push a visible
    // box outside it.
    const QString huge(20000, QLatin1Char('W'));
    store(3, huge);
    store(16, QString("Province ") + huge);
    auto form = startMainWindow(env);
    QVERIFY(form);
    // The whole caption is kept, shown elided, and the window keeps its size.
    QCOMPARE(form->Label1[3]->text(), huge);
    QVERIFY(form->width() < standardWidth + 400);
    for (QWidget* box : form->Text1) {
        if (!box || !box->isVisible())
            continue;
        const QRect inWindow(box->mapTo(form.get(), QPoint(0, 0)), box->size());
        QVERIFY2(form->rect().contains(inWindow), qPrintable(box->objectName()));
    }
    // Its tooltip shows the whole text.
    QLabel* label = form->Label1[16];
    // A tooltip help event sent to the label makes it show its tooltip, which must hold the whole
    // text.
    QHelpEvent help(QEvent::ToolTip, label->rect().center(), label->mapToGlobal(label->rect().center()));
    QApplication::sendEvent(label, &help);
    QCOMPARE(QToolTip::text(), QString("Province ") + huge);
    QToolTip::hideText();

    // Edit Labels accepts no more than a caption's length.
    QVERIFY(editLabels(*form, [&](Form5& window) { retype(window.Text1[5], QString(100, QLatin1Char('x'))); }));
    QCOMPARE(stored(5).toString(), QString(40, QLatin1Char('x')));
}

QTEST_MAIN(TestEditLabels)
#include "tst_edit_labels.moc"
