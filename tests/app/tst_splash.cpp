/*
 * Tests Splash::SplashShow, which shows a window holding the first picture listed in the Splash
 * folder, waits, then hides it. The rows show that it is skipped at once when the ShowAgain
 * setting is present but is anything other than "0", or when that first file is missing or no
 * readable picture. Otherwise the window is laid out in twips around the picture and waits at
 * least about 400 ms. showAndObserve takes a snapshot from a timer while SplashShow waits and can
 * act on the window at that moment. Each click of its check box writes "1" or "0" to the settings
 * straight away.
 */
#include "app/Splash.h"
#include "support/TestEnvironment.h"
#include "ui/WindowBehaviours.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// The settings store as any other program would read it.
QVariant storedShowAgain()
{
    // Reads through QSettings under the organisation and application names; an absent key gives an
    // invalid QVariant.
    QSettings settings("Quillmere", "Telvarin");
    return settings.value("Telvarin/ShowAgain");
}

void storeShowAgain(const QString& value)
{
    QSettings settings("Quillmere", "Telvarin");
    settings.setValue("Telvarin/ShowAgain", value);
}

// Saves a PNG of one solid colour, so any pixel of it shows that colour.
bool writePicture(const QString& path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

// A snapshot of the window, taken while SplashShow is waiting.
struct Observed {
    bool visible = false;
    QSize size;
    QRect check;
    QSize picture;
    QColor pictureColour;
    QString title;
    bool checkStartsUnticked = false;
    QImage screen;  // what the window shows
};

// Runs SplashShow, looking at the window while it waits; `during` acts on it at that moment.
Observed showAndObserve(Splash& splash, Services& services, qint64* elapsed, const std::function<void()>& during = {})
{
    // If SplashShow returns without running an event loop, the timer has not fired and seen keeps
    // its defaults, so visible stays false.
    Observed seen;
    QTimer::singleShot(100, &splash, [&] {
        seen.visible = splash.isVisible();
        seen.size = splash.size();
        seen.check = splash.Check1->geometry();
        seen.checkStartsUnticked = !splash.Check1->isChecked();
        seen.picture = splash.Image1->pixmap().size();
        if (!splash.Image1->pixmap().isNull())
            seen.pictureColour = splash.Image1->pixmap().toImage().pixelColor(0, 0);
        seen.title = splash.windowTitle();
        // grab renders the window as it stands, frame and check box included.
        seen.screen = splash.grab().toImage();
        if (during)
            during();
    });
    QElapsedTimer timer;
    timer.start();
    // elapsed covers the whole call, both the wait and any skip.
    splash.SplashShow(services);
    *elapsed = timer.elapsed();
    return seen;
}

}  // namespace

class TestSplash : public QObject {
    Q_OBJECT
private slots:
    void skipped_data();
    void skipped();
    void sizes();
    void firstListedPicture_data();
    void firstListedPicture();
    void checkBoxStoresEachClick_data();
    void checkBoxStoresEachClick();
};

void TestSplash::skipped_data()
{
    QTest::addColumn<QString>("showAgain");  // empty: no stored value
    QTest::addColumn<QStringList>("files");  // in the Splash folder; "-" means no folder at all
    QTest::newRow("switched off") << "1" << QStringList{"splash.png"};
    QTest::newRow("other number") << "2" << QStringList{"splash.png"};
    QTest::newRow("no folder") << "" << QStringList{"-"};
    QTest::newRow("empty folder") << "0" << QStringList{};
    QTest::newRow("only a sub-folder") << "0" << QStringList{"pictures/"};
    QTest::newRow("only a hidden file") << "0" << QStringList{".splash.png"};
    // broken.png and any .txt file get the same unreadable bytes; the other names get a real
    // picture.
    QTest::newRow("broken picture") << "0" << QStringList{"broken.png"};
    QTest::newRow("first file not a picture") << "0" << QStringList{"a-readme.txt", "b.png"};
    QTest::newRow("setting not a number") << "abc" << QStringList{"splash.png"};
}

void TestSplash::skipped()
{
    QFETCH(QString, showAgain);
    QFETCH(QStringList, files);
    TestEnvironment env(TestEnvironment::NoDatabase);
    if (!showAgain.isEmpty())
        storeShowAgain(showAgain);
    const QString folder = env.folder() + "/Splash";
    // "-" means the folder itself is never created.
    if (files != QStringList{"-"})
        QVERIFY(QDir().mkpath(folder));
    for (const QString& name : files) {
        if (name == "-")
            continue;
        // A name ending in '/' becomes a sub-folder, not a file.
        if (name.endsWith('/')) {
            QVERIFY(QDir(folder).mkpath(name));
        } else if (name == "broken.png" || name.endsWith(".txt")) {
            QFile file(folder + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Bytes that cannot be read as a picture.
            file.write("\x89PNG\r\n\x1a\n truncated");
        } else {
            QVERIFY(writePicture(folder + "/" + name, QSize(200, 100), Qt::blue));
        }
    }

    Splash splash;
    qint64 elapsed = 0;
    const Observed seen = showAndObserve(splash, env.services, &elapsed);
    QVERIFY(!seen.visible);
    QVERIFY(!splash.isVisible());
    // A skip must return well within the 100 ms before the snapshot timer would even fire.
    QVERIFY2(elapsed < 250, qPrintable(QString("waited %1 ms").arg(elapsed)));
    QVERIFY(env.shown().isEmpty());
    // Skipping writes nothing: the user's choice stays as it was.
    QCOMPARE(storedShowAgain(), showAgain.isEmpty() ? QVariant() : QVariant(showAgain));
}

void TestSplash::sizes()
{
    TestEnvironment env(TestEnvironment::NoDatabase);
    Splash splash;
    // A picture of 4000 × 3000 twips converted for this window's screen.
    const int pictureWidth = twipsToPixels(4000, &splash);
    const int pictureHeight = twipsToPixels(3000, &splash);
    QVERIFY(QDir().mkpath(env.folder() + "/Splash"));
    QVERIFY(writePicture(env.folder() + "/Splash/picture.png", QSize(pictureWidth, pictureHeight), Qt::darkCyan));

    qint64 elapsed = 0;
    const Observed seen = showAndObserve(splash, env.services, &elapsed);
    QVERIFY(seen.visible);
    QCOMPARE(seen.title, QString("Telvarin"));
    QCOMPARE(seen.picture, QSize(pictureWidth, pictureHeight));
    QVERIFY(seen.checkStartsUnticked);
    // 4000 x 3300 twips, give or take the rounding of each length to whole pixels.
    QCOMPARE(seen.size.width(), twipsToPixels(4000, &splash));
    QVERIFY(qAbs(seen.size.height() - twipsToPixels(3300, &splash)) <= 1);
    const int checkBottom = seen.check.y() + seen.check.height();
    // The check box ends 20 twips above the window's bottom edge, within a pixel, and never
    // touches it.
    QVERIFY(qAbs((seen.size.height() - checkBottom) - twipsToPixels(20, &splash)) <= 1);
    QVERIFY(seen.size.height() - checkBottom > 0);
    QVERIFY(qAbs(seen.check.height() - twipsToPixels(375, &splash)) <= 1);
    // The check box starts 120 twips from the left edge.
    QCOMPARE(seen.check.x(), twipsToPixels(120, &splash));
    // The frame runs along the four edges.
    QCOMPARE(splash.Line1->geometry().topLeft(), QPoint(0, 0));
    QVERIFY(splash.Line1->height() >= seen.size.height());
    QVERIFY(splash.Line2->width() >= seen.size.width());
    QCOMPARE(splash.Line3->x(), seen.size.width() - twipsToPixels(10, &splash));
    QCOMPARE(splash.Line4->y(), seen.size.height() - twipsToPixels(10, &splash));
    QVERIFY(splash.Line3->x() < seen.size.width() && splash.Line4->y() < seen.size.height());

    // On screen: the picture at the top left, a black frame on the four edges, the check box white.
    const QImage& screen = seen.screen;
    QCOMPARE(screen.size(), seen.size);
    const int w = screen.width(), h = screen.height();
    // The centre lies in the picture: 1650 of 3300 twips down, above the 3000-twip picture's lower
    // edge.
    QCOMPARE(screen.pixelColor(w / 2, h / 2), QColor(Qt::darkCyan));
    for (const QPoint edge : {QPoint(0, h / 2), QPoint(w / 2, 0), QPoint(w - 1, h / 3), QPoint(w / 3, h - 1)})
        QCOMPARE(screen.pixelColor(edge), QColor(Qt::black));
    // Four pixels left of the check box's right end (kept inside the window), at its middle
    // height, is the box's white background.
    QCOMPARE(screen.pixelColor(qMin(seen.check.right(), w - 1) - 4, seen.check.center().y()), QColor(Qt::white));

    // What the user sees of the check box, its box and caption, sits by the window's bottom edge
    // whatever the font's height: the lowest of it 20 twips above the edge, give or take the glyphs'
    // own spacing.
    int lowest = -1;
    // Scans the check box's area down to the bottom line; lowest ends as the last row holding any
    // non-white pixel, that is the caption's or box's lowest ink.
    for (int y = seen.check.top(); y < splash.Line4->y(); ++y)
        for (int x = seen.check.left(); x < qMin(seen.check.right(), w - 2); ++x)
            if (screen.pixelColor(x, y) != QColor(Qt::white))
                lowest = y;
    QVERIFY(lowest > seen.check.top());
    const int gap = h - 1 - lowest;
    // Allows 3 pixels beyond the 20 twips for the glyphs' own spacing.
    QVERIFY2(gap <= twipsToPixels(20, &splash) + 3, qPrintable(QString("%1 px below the check box").arg(gap)));

    // Never short of its time: a coarse timer may fire 5% early.
    QVERIFY2(elapsed >= 400 && elapsed < 3000, qPrintable(QString("waited %1 ms").arg(elapsed)));
    // Announced apart from the main window, which is "Telvarin".
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&splash);
    QVERIFY(window);
    // The accessible name starts with the main window's title followed by a space, so the two
    // windows are announced apart.
    QVERIFY2(window->text(QAccessible::Name).startsWith("Telvarin "), qPrintable(window->text(QAccessible::Name)));
    // The window is hidden again once SplashShow returns.
    QVERIFY(!splash.isVisible());
}

void TestSplash::firstListedPicture_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("expectedWidth");  // pictures are 100 + 10 * (position in `names`) wide
    // a.png (110 wide) sorts before b.png (100 wide), so 110 proves the first name in order wins,
    // not the first written.
    QTest::newRow("two pictures") << QStringList{"b.png", "a.png"} << 110;
    // a.png still wins over B.png, so ordering ignores letter case.
    QTest::newRow("letter case does not reorder") << QStringList{"B.png", "a.png"} << 110;
    // 01.png (110 wide) sorts before splash.png.
    QTest::newRow("digits before letters") << QStringList{"splash.png", "01.png"} << 110;
}

void TestSplash::firstListedPicture()
{
    QFETCH(QStringList, names);
    QFETCH(int, expectedWidth);
    TestEnvironment env(TestEnvironment::NoDatabase);
    QVERIFY(QDir().mkpath(env.folder() + "/Splash"));
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(writePicture(env.folder() + "/Splash/" + names[i], QSize(100 + 10 * i, 80), Qt::red));

    Splash splash;
    qint64 elapsed = 0;
    const Observed seen = showAndObserve(splash, env.services, &elapsed);
    QVERIFY(seen.visible);
    QCOMPARE(seen.picture.width(), expectedWidth);
    // The window is exactly as wide as the chosen picture.
    QCOMPARE(seen.size.width(), expectedWidth);
}

void TestSplash::checkBoxStoresEachClick_data()
{
    QTest::addColumn<bool>("keyboard");  // the space bar on the focused control instead of the mouse
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("stored");
    QTest::newRow("tick") << false << 1 << "1";
    QTest::newRow("tick and untick") << false << 2 << "0";
    QTest::newRow("tick, untick, tick") << false << 3 << "1";
    QTest::newRow("space bar ticks") << true << 1 << "1";
    QTest::newRow("space bar ticks and unticks") << true << 2 << "0";
}

void TestSplash::checkBoxStoresEachClick()
{
    QFETCH(bool, keyboard);
    QFETCH(int, clicks);
    QFETCH(QString, stored);
    TestEnvironment env(TestEnvironment::NoDatabase);
    QVERIFY(QDir().mkpath(env.folder() + "/Splash"));
    QVERIFY(writePicture(env.folder() + "/Splash/picture.png", QSize(300, 200), Qt::darkBlue));

    Splash splash;
    QStringList afterEachClick;
    QString focused;
    qint64 elapsed = 0;
    // The clicks happen while the window is up, and the store is read after each one, so every
    // click must write at once rather than when the window closes.
    const Observed seen = showAndObserve(splash, env.services, &elapsed, [&] {
        QWidget* focus = QApplication::focusWidget();
        // The focused widget's object name must be Check1.
        focused = focus ? focus->objectName() : QString();
        for (int i = 0; i < clicks; ++i) {
            if (!keyboard)
                QTest::mouseClick(splash.Check1, Qt::LeftButton);
            else if (focus)
                QTest::keyClick(focus, Qt::Key_Space);
            afterEachClick.append(storedShowAgain().toString());
        }
    });
    QVERIFY(seen.visible);
    // The window's one control has the keyboard while the window is up.
    QCOMPARE(focused, QString("Check1"));
    QCOMPARE(afterEachClick.size(), clicks);
    for (int i = 0; i < clicks; ++i)
        QCOMPARE(afterEachClick[i], QString(i % 2 == 0 ? "1" : "0"));
    QCOMPARE(storedShowAgain().toString(), stored);
    QVERIFY(!splash.isVisible());
}

// QTEST_MAIN creates the application object the windows need, then runs every slot.
QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
