/*
 * Tests the helpers that give the program's windows a common look and pointer: centring on a
 * screen's work area, button-face backgrounds, an optional skin style sheet, a hand cursor loaded
 * from a cursor file, and HoverRule. HoverRule changes the window's pointer as the mouse crosses
 * the widgets wired to it. HoverWindow builds one such window so the hover rows can replay a
 * series of mouse moves and check the pointer kind and shape that remain. Several tests first set
 * the application palette's Button colour to Face, so a widget painted by a helper can be told
 * from one that was left alone. The cursor tests place the cursor file in a fresh environment
 * folder and pass that folder to LoadPointerImage.
 */
#include "support/TestEnvironment.h"
#include "ui/WindowBehaviours.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QtEndian>
#include <memory>

namespace {

const QColor Face(0x9a, 0xb0, 0xc4);  // a button face no style uses, so a painted control stands out

// The colour the widget fills its background with.
QColor background(const QWidget* widget)
{
    return widget->palette().color(widget->backgroundRole());
}

// Copies the cursor file from the source tree into the folder under the name the loader looks for.
// QFile::copy returns false, and so does this function, when the target already exists.
bool copyShippedCursor(const QString& folder)
{
    return QFile::copy(QStringLiteral(TELVARIN_SOURCE_DIR "/resources/HAND-M.CUR"), folder + "/HAND-M.CUR");
}

// A window wired like the program's windows: buttons show the hand, the background, a text box
// and a grid the arrow; the tab strip and a caption label are left off the rule.
struct HoverWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget* central;
    QPushButton* button;
    QPushButton* otherButton;
    QTabWidget* tabs;
    QLineEdit* text;
    QLabel* caption;
    QTableView* grid;
    QStandardItemModel model{3, 2};
    // Declared last, so it is destroyed before the window and the widgets it was given.
    std::unique_ptr<HoverRule> rule;

    HoverWindow(const QCursor& cursor, bool hasCursor)
    {
        window->setObjectName("Form9");
        window->resize(600, 400);
        auto* outer = new QHBoxLayout(window.get());
        outer->setContentsMargins(40, 40, 40, 40);
        central = new QWidget(window.get());  // unnamed: part of the window's background
        outer->addWidget(central);
        auto* layout = new QHBoxLayout(central);
        layout->setContentsMargins(30, 30, 30, 30);
        layout->setSpacing(30);
        button = new QPushButton("Go", central);
        button->setObjectName("PushButton1_0");
        otherButton = new QPushButton("Stop", central);
        otherButton->setObjectName("PushButton1_1");
        tabs = new QTabWidget(central);
        tabs->setObjectName("SSTab1");
        tabs->addTab(new QWidget, "General");
        text = new QLineEdit(central);
        text->setObjectName("Text1_0");
        caption = new QLabel("First Name:", central);
        caption->setObjectName("Label1_0");
        grid = new QTableView(central);
        grid->setObjectName("DataGrid1");
        grid->setModel(&model);
        for (QWidget* w :
             {static_cast<QWidget*>(button), static_cast<QWidget*>(otherButton), static_cast<QWidget*>(tabs),
              static_cast<QWidget*>(text), static_cast<QWidget*>(caption), static_cast<QWidget*>(grid)})
            layout->addWidget(w);

        // The grid is wired as a whole, yet the hover test moves over its viewport. The rule on
        // the window is also expected to cover the unnamed central container.
        rule = std::make_unique<HoverRule>(window.get(), cursor, hasCursor);
        rule->handOver(button);
        rule->handOver(otherButton);
        rule->defaultOver(window.get());
        rule->defaultOver(text);
        rule->defaultOver(grid);
    }
};

}  // namespace

class TestWindowBehaviours : public QObject {
    Q_OBJECT
private slots:
    void centredPosition_data();
    void centredPosition();
    void centreWindowUsesItsScreen();
    void buttonFaceColours();
    void skin_data();
    void skin();
    void pointerImage_data();
    void pointerImage();
    void hover_data();
    void hover();
    void handlersSetThePointer();
    void icon();
};

// Each expected point is the work area's corner plus half the size difference, rounded down. For
// example, (900-400)/2 gives 250, and the odd 501 also gives 250. A larger window goes negative,
// so (800-1000)/2 gives -100, and 800-801 gives -1, not 0. The work area's offset is added, so
// 32+(668-300)/2 gives 216.
void TestWindowBehaviours::centredPosition_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("smaller than the screen") << QRect(0, 0, 900, 700) << QSize(400, 300) << QPoint(250, 200);
    QTest::newRow("larger than the screen") << QRect(0, 0, 800, 600) << QSize(1000, 700) << QPoint(-100, -50);
    QTest::newRow("odd difference") << QRect(0, 0, 901, 701) << QSize(400, 300) << QPoint(250, 200);
    QTest::newRow("odd and larger") << QRect(0, 0, 800, 600) << QSize(801, 601) << QPoint(-1, -1);
    QTest::newRow("panel above the work area") << QRect(0, 32, 900, 668) << QSize(400, 300) << QPoint(250, 216);
    QTest::newRow("second screen") << QRect(1920, 0, 900, 700) << QSize(400, 300) << QPoint(2170, 200);
}

void TestWindowBehaviours::centredPosition()
{
    QFETCH(QRect, available);
    QFETCH(QSize, window);
    QFETCH(QPoint, expected);
    QCOMPARE(CentredPosition(available, window), expected);
}

// The expected point uses the frame size, so the whole frame is centred. In the second half the
// window is 200 by 100 larger than the work area, so each axis moves back by half the excess: -100
// and -50 from the work area's corner.
void TestWindowBehaviours::centreWindowUsesItsScreen()
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.resize(available.width() / 2, available.height() / 3);
    CentreWindow(&window);
    QCOMPARE(window.pos(), CentredPosition(available, window.frameGeometry().size()));
    QVERIFY(window.x() > available.x());

    window.resize(available.width() + 200, available.height() + 100);
    CentreWindow(&window);
    QCOMPARE(window.pos(), available.topLeft() + QPoint(-100, -50));
}

// Widgets inherit the changed application palette, so the backgrounds can be compared with Face.
// The text box's base and the push button's face are read before the call, so the checks
// afterwards show the call left both of them alone.
void TestWindowBehaviours::buttonFaceColours()
{
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Button, Face);
    QGuiApplication::setPalette(palette);

    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* check = new QCheckBox("Check", &window);
    auto* option = new QRadioButton("Option", &window);
    auto* frame = new QGroupBox("Frame", &window);
    auto* nestedLabel = new QLabel("Inside the frame", frame);
    auto* text = new QLineEdit(&window);
    auto* button = new QPushButton("Button", &window);
    for (QWidget* w : {static_cast<QWidget*>(check), static_cast<QWidget*>(option), static_cast<QWidget*>(frame),
                       static_cast<QWidget*>(text), static_cast<QWidget*>(button)})
        layout->addWidget(w);
    // What these controls paint with: a text box its base, a button its button face.
    const QColor textBefore = text->palette().color(QPalette::Base);
    const QColor buttonBefore = button->palette().color(QPalette::Button);

    ApplyButtonFaceColours(&window);

    // The label sits inside the group box, so its presence shows the call also reaches
    // grandchildren, not only the window's direct children.
    for (QWidget* w : {static_cast<QWidget*>(&window), static_cast<QWidget*>(check), static_cast<QWidget*>(option),
                       static_cast<QWidget*>(frame), static_cast<QWidget*>(nestedLabel)}) {
        QCOMPARE(background(w), Face);
        QVERIFY(w->autoFillBackground());
    }
    QCOMPARE(text->palette().color(QPalette::Base), textBefore);
    QCOMPARE(button->palette().color(QPalette::Button), buttonBefore);
    QVERIFY(!text->autoFillBackground());
    QVERIFY(!button->autoFillBackground());
}

// Only a file at x/o.cjs below the program folder counts as a skin. The same name in another
// folder, or a folder with that name, is not applied.
void TestWindowBehaviours::skin_data()
{
    QTest::addColumn<QString>("skinPath");  // relative to the program folder; empty: none
    QTest::addColumn<bool>("applied");
    QTest::newRow("no skin") << QString() << false;
    QTest::newRow("skin file") << QString("x/o.cjs") << true;
    QTest::newRow("skin in another folder") << QString("skins/o.cjs") << false;
    QTest::newRow("folder named like the skin") << QString("x/o.cjs/") << false;
}

void TestWindowBehaviours::skin()
{
    QFETCH(QString, skinPath);
    QFETCH(bool, applied);
    TestEnvironment env(TestEnvironment::NoDatabase);
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Button, Face);
    QGuiApplication::setPalette(palette);
    const QString styleSheet = "QPushButton { border: 2px solid #17435c; }\n";
    // A path ending in '/' creates a folder of that name, so something exists at the skin path but
    // it is not a file.
    if (skinPath.endsWith('/')) {
        QVERIFY(QDir(env.folder()).mkpath(skinPath));
    } else if (!skinPath.isEmpty()) {
        QVERIFY(QDir(env.folder()).mkpath(QFileInfo(skinPath).path()));
        QFile file(env.folder() + "/" + skinPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(styleSheet.toUtf8());
    }

    QWidget window;
    auto* picture = new QFrame(&window);
    MarkAsPictureBox(picture);
    auto* label = new QLabel("Caption", &window);
    auto* plainFrame = new QFrame(&window);
    // Read before the call, because without a skin every background must stay exactly as it was.
    const QColor before = background(picture);

    // When ApplySkin reports that it applied the skin, the file's text becomes the window's style
    // sheet as written. MarkAsPictureBox puts the picture frame among the painted widgets, while
    // the unmarked frame beside it is still left unfilled.
    QCOMPARE(ApplySkin(&window, env.folder()), applied);
    QCOMPARE(window.styleSheet(), applied ? styleSheet : QString());
    QCOMPARE(background(&window), applied ? Face : before);
    QCOMPARE(background(picture), applied ? Face : before);
    QCOMPARE(background(label), applied ? Face : before);
    QCOMPARE(plainFrame->autoFillBackground(), false);
}

// The hotspot must come from the file: the shipped file gives 11,1, and rewriting the file's
// hotspot to 5,20 must move the hotspot to match.
void TestWindowBehaviours::pointerImage_data()
{
    QTest::addColumn<QString>("file");  // "shipped", "moved hotspot", "garbage", "none"
    QTest::addColumn<bool>("found");
    QTest::addColumn<QPoint>("hotspot");
    QTest::newRow("shipped hand") << "shipped" << true << QPoint(11, 1);
    QTest::newRow("hotspot of the file, not a default") << "moved hotspot" << true << QPoint(5, 20);
    QTest::newRow("not a cursor file") << "garbage" << false << QPoint();
    QTest::newRow("no file") << "none" << false << QPoint();
}

void TestWindowBehaviours::pointerImage()
{
    QFETCH(QString, file);
    QFETCH(bool, found);
    QFETCH(QPoint, hotspot);
    TestEnvironment env(TestEnvironment::NoDatabase);
    const QString path = env.folder() + "/HAND-M.CUR";
    if (file == "shipped" || file == "moved hotspot")
        QVERIFY(copyShippedCursor(env.folder()));
    if (file == "moved hotspot") {
        QFile cursorFile(path);
        QVERIFY(cursorFile.open(QIODevice::ReadWrite));
        QByteArray bytes = cursorFile.readAll();
        // In the standard .cur layout, bytes 10 and 12 hold the first image's hotspot x and y as
        // little-endian 16-bit values.
        qToLittleEndian<quint16>(5, bytes.data() + 10);
        qToLittleEndian<quint16>(20, bytes.data() + 12);
        cursorFile.seek(0);
        cursorFile.write(bytes);
    }
    if (file == "garbage") {
        QFile cursorFile(path);
        QVERIFY(cursorFile.open(QIODevice::WriteOnly));
        // These are 400 identical bytes with no cursor header, so the file must be refused.
        cursorFile.write(QByteArray(400, '\x5a'));
    }

    // loaded starts out as the opposite of the expected result, so the comparison proves that
    // LoadPointerImage set it instead of leaving it untouched.
    bool loaded = !found;
    const QCursor cursor = LoadPointerImage(env.folder(), &loaded);
    QCOMPARE(loaded, found);
    if (found) {
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        QCOMPARE(cursor.hotSpot(), hotspot);
        QCOMPARE(cursor.pixmap().size(), QSize(32, 32));
        // The fingertip is drawn and the corner is clear.
        const QImage image = cursor.pixmap().toImage();
        QVERIFY(qAlpha(image.pixel(11, 2)) > 0);
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    } else {
        // Without a usable file the loader falls back to the standard arrow.
        QCOMPARE(cursor.shape(), Qt::ArrowCursor);
    }
}

void TestWindowBehaviours::hover_data()
{
    // Moves are the names of the widgets the mouse passes over, in order; "busy" sets the window's
    // wait pointer before the next move.
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<bool>("withCursorFile");
    QTest::addColumn<int>("expectedKind");
    QTest::addColumn<int>("expectedShape");
    // Kinds are kept as int so they fit the data columns. hand() gives Custom and normal() gives
    // Default, while Busy means a wait pointer that no hover may replace.
    const int custom = HoverRule::Custom, deflt = HoverRule::Default, busy = HoverRule::Busy;
    QTest::newRow("hand over a button") << QStringList{"button"} << true << custom << int(Qt::BitmapCursor);
    QTest::newRow("button then background")
        << QStringList{"button", "background"} << true << deflt << int(Qt::ArrowCursor);
    QTest::newRow("button then the window's inner container")
        << QStringList{"button", "central"} << true << deflt << int(Qt::ArrowCursor);
    // An unwired widget changes nothing, so the hand set over the button stays in place.
    QTest::newRow("button then unwired tab strip")
        << QStringList{"button", "tabs"} << true << custom << int(Qt::BitmapCursor);
    QTest::newRow("button then caption label")
        << QStringList{"button", "caption"} << true << custom << int(Qt::BitmapCursor);
    QTest::newRow("button then grid body") << QStringList{"button", "grid"} << true << deflt << int(Qt::ArrowCursor);
    QTest::newRow("button then text box") << QStringList{"button", "text"} << true << deflt << int(Qt::ArrowCursor);
    QTest::newRow("background then other button")
        << QStringList{"background", "otherButton"} << true << custom << int(Qt::BitmapCursor);
    // Once the window shows the wait pointer, neither a hand widget nor an arrow widget replaces
    // it, and the kind reads Busy.
    QTest::newRow("busy pointer kept over a button")
        << QStringList{"busy", "button"} << true << busy << int(Qt::WaitCursor);
    QTest::newRow("busy pointer kept over the background")
        << QStringList{"button", "busy", "background"} << true << busy << int(Qt::WaitCursor);
    // Without the file the rule still records Custom over a button, but it shows the arrow.
    QTest::newRow("no cursor file: custom kind, arrow shown")
        << QStringList{"button"} << false << custom << int(Qt::ArrowCursor);
    QTest::newRow("no cursor file: back to default")
        << QStringList{"button", "background"} << false << deflt << int(Qt::ArrowCursor);
}

void TestWindowBehaviours::hover()
{
    QFETCH(QStringList, moves);
    QFETCH(bool, withCursorFile);
    QFETCH(int, expectedKind);
    QFETCH(int, expectedShape);
    TestEnvironment env(TestEnvironment::NoDatabase);
    if (withCursorFile)
        QVERIFY(copyShippedCursor(env.folder()));
    bool found = false;
    const QCursor cursor = LoadPointerImage(env.folder(), &found);
    QCOMPARE(found, withCursorFile);

    HoverWindow w(cursor, found);
    // The window must be shown and exposed before the moves, so they reach the widgets as real
    // pointer events.
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    QCOMPARE(w.rule->pointerKind(), HoverRule::Default);

    for (const QString& move : moves) {
        if (move == "busy") {
            w.window->setCursor(Qt::WaitCursor);
            continue;
        }
        // The real path: the platform moves the pointer and the window hands the move to what is under it.
        QWidget* target = move == "button"        ? w.button
                          : move == "otherButton" ? w.otherButton
                          : move == "tabs"        ? static_cast<QWidget*>(w.tabs->tabBar())
                          : move == "caption"     ? w.caption
                          : move == "grid"        ? w.grid->viewport()
                          : move == "text"        ? w.text
                          : move == "central"     ? w.central
                                                  : w.window.get();
        // The background is hit at 10,10, inside the window's 40-pixel outer margin where no child
        // lies. The central container is hit at 5,5, inside its own 30-pixel margin. Every other
        // widget is hit at its centre.
        const QPoint local = move == "background" ? QPoint(10, 10)
                             : move == "central"  ? QPoint(5, 5)
                                                  : target->rect().center();
        // Checks first that the point really lands on the target, so a layout change that covers
        // it fails here instead of quietly testing another widget. For the window itself childAt
        // gives null.
        QCOMPARE(w.window->childAt(target->mapTo(w.window.get(), local)), target == w.window.get() ? nullptr : target);
        QTest::mouseMove(target, local);
    }
    QCOMPARE(int(w.rule->pointerKind()), expectedKind);
    QCOMPARE(int(w.window->cursor().shape()), expectedShape);
}

// Calls the rule's handlers directly, without any mouse moves. The 11,1 hotspot shows the window
// took the cursor from the file. An application-wide override cursor makes the kind read Busy even
// after hand(). Once the override is restored the kind reads Default and the window shows the
// arrow.
void TestWindowBehaviours::handlersSetThePointer()
{
    TestEnvironment env(TestEnvironment::NoDatabase);
    QVERIFY(copyShippedCursor(env.folder()));
    bool found = false;
    const QCursor cursor = LoadPointerImage(env.folder(), &found);
    QWidget window;
    HoverRule rule(&window, cursor, found);

    rule.hand();
    QCOMPARE(rule.pointerKind(), HoverRule::Custom);
    QCOMPARE(window.cursor().hotSpot(), QPoint(11, 1));
    rule.normal();
    QCOMPARE(rule.pointerKind(), HoverRule::Default);

    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    rule.hand();
    QCOMPARE(rule.pointerKind(), HoverRule::Busy);
    QGuiApplication::restoreOverrideCursor();
    QCOMPARE(rule.pointerKind(), HoverRule::Default);
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
}

void TestWindowBehaviours::icon()
{
    QWidget window;
    ApplyIcon(&window);
    // The window icon must not be null, and it must also give a real image at 32 by 32.
    QVERIFY(!window.windowIcon().isNull());
    QVERIFY(!window.windowIcon().pixmap(32, 32).isNull());
}

// These tests build real widgets, so they need the full application object rather than the
// GUI-less form.
QTEST_MAIN(TestWindowBehaviours)
#include "tst_window_behaviours.moc"
