/*
 * Tests RollPromotionalPage through the Services functions that TestEnvironment lets each test
 * replace: seedRandom, random and openWebPage. The roll seeds the generator with the time of day
 * and draws r in [0, 1). The rows below show that it opens the page only when n = int(r * 100) + 1
 * equals 7, and that it shows no message box either way. A final test checks the real generator's
 * repeatability and range.
 */
#include "support/TestEnvironment.h"
#include "ui/WindowBehaviours.h"

#include <QTest>
#include <stdexcept>

class TestPromotionalPage : public QObject {
    Q_OBJECT
private slots:
    void roll_data();
    void roll();
    void seededWithTimeOfDay();
    void failingPageDoesNotStopStartUp();
    void realGenerator();
};

// The rows sit on either side of the two edges of n = 7, that is r in [0.06, 0.07).
void TestPromotionalPage::roll_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<bool>("opened");
    QTest::newRow("n = 1") << 0.0 << false;
    QTest::newRow("n = 6, just below") << 0.0599999 << false;
    QTest::newRow("n = 7, lowest r") << 0.06 << true;
    QTest::newRow("n = 7, highest r") << 0.0699999 << true;
    QTest::newRow("n = 8") << 0.07 << false;
    QTest::newRow("n = 70") << 0.695 << false;
    QTest::newRow("n = 100") << 0.9999999 << false;
}

void TestPromotionalPage::roll()
{
    QFETCH(double, r);
    QFETCH(bool, opened);
    TestEnvironment env(TestEnvironment::NoDatabase);
    // random always returns r, so the roll's single draw is fixed by the row.
    env.services.random = [r] { return r; };
    RollPromotionalPage(env.services);
    // One page opening for n = 7, none otherwise.
    QCOMPARE(env.openedPages(), opened ? QStringList{"https://www.quillmere.example/telvarin"} : QStringList{});
    QVERIFY(env.shown().isEmpty());
}

void TestPromotionalPage::seededWithTimeOfDay()
{
    TestEnvironment env(TestEnvironment::NoDatabase);
    // The seed is the time of day in seconds with its fraction: 14:05:07.250 gives 14 × 3600 + 5 ×
    // 60 + 7.25 = 50707.25.
    env.setNow(QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7, 250)));
    QList<double> seeds;
    env.services.seedRandom = [&](double seed) { seeds << seed; };
    RollPromotionalPage(env.services);
    QCOMPARE(seeds, QList<double>{14 * 3600 + 5 * 60 + 7.25});
}

void TestPromotionalPage::failingPageDoesNotStopStartUp()
{
    TestEnvironment env(TestEnvironment::NoDatabase);
    // 0.065 gives n = 7, so the page is always tried.
    env.services.random = [] { return 0.065; };
    bool tried = false;
    env.services.openWebPage = [&](const QString&) {
        tried = true;
        throw std::runtime_error("no web browser");
    };
    // If the exception escaped RollPromotionalPage, QtTest would fail this function, so returning
    // here shows start-up goes on.
    RollPromotionalPage(env.services);
    QVERIFY(tried);
}

void TestPromotionalPage::realGenerator()
{
    Services services = Services::real();
    services.seedRandom(50827.25);
    QList<double> first;
    for (int i = 0; i < 1000; ++i)
        first << services.random();
    // Reseeding with the same value must repeat the first draw, and a seed 0.01 away must give a
    // different one.
    services.seedRandom(50827.25);
    QCOMPARE(services.random(), first[0]);
    services.seedRandom(50827.26);
    QVERIFY(services.random() != first[0]);

    // Every draw lies in [0, 1) and the hundred values of n are all reachable.
    QSet<int> values;
    // Seeds 0 to 4999.75 in quarter steps; int(r * 100) + 1 maps each draw to a value of n from 1
    // to 100.
    for (int seed = 0; seed < 20000; ++seed) {
        services.seedRandom(seed / 4.0);
        const double r = services.random();
        QVERIFY(r >= 0.0 && r < 1.0);
        values.insert(int(r * 100) + 1);
    }
    QCOMPARE(values.size(), 100);
}

QTEST_MAIN(TestPromotionalPage)
#include "tst_promotional_page.moc"
