// The duplicate finder on a table of pairs that must and must not match, and the reasons it gives.
#include "safety/DuplicateFinder.h"

#include <QTest>

namespace {

// "First|Last|Company|E-mail|Work|Home|Mobile|Address|Post code|Birthdate", blanks allowed.
DuplicateFinder::Contact contact(qint64 id, const QString& fields)
{
    // QStringList::value returns an empty string past the end, so a short spec such as "Ann|Lee"
    // leaves every later field blank.
    const QStringList f = fields.split(u'|');
    DuplicateFinder::Contact c;
    c.id = id;
    c.firstName = f.value(0);
    c.lastName = f.value(1);
    c.company = f.value(2);
    c.email = f.value(3);
    c.workPhone = f.value(4);
    c.homePhone = f.value(5);
    c.mobilePhone = f.value(6);
    c.address = f.value(7);
    c.postalCode = f.value(8);
    c.birthdate = f.value(9);
    return c;
}

}  // namespace

class TestDuplicates : public QObject {
    Q_OBJECT
private slots:
    void pairs_data();
    void pairs();
    void switchboardPairsOnlyTheSamePerson();
    void undatedCopyJoinsOneOfTwoNamesakes();
};

void TestDuplicates::pairs_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // The reason the pair must be grouped with, or empty when it must not be grouped.
    QTest::addColumn<QString>("reason");  // empty: no pair

    // E-mail compared after trimming and folding case, even though the names differ.
    QTest::newRow("same e-mail, other case and blanks") << "Ann|Lee||Ann.Lee@Example.net"
                                                        << "A.|Lee-Smith|| ann.lee@example.net "
                                                        << "same e-mail address";
    // One address shared by two different people at one company does not make a pair.
    QTest::newRow("role address shared by colleagues") << "Ann|Lee|Acme|info@acme.test"
                                                       << "Bob|Ray|Acme|INFO@acme.test"
                                                       << "";
    // A country code with its plus sign against a leading zero, and other separators, still give
    // the same number.
    QTest::newRow("mobile typed with and without country code") << "Ann|Lee||||| +44 7700 900123"
                                                                << "Ann|Lee|||||07700-900-123"
                                                                << "same phone number";
    // Numbers match across fields: a work number on one against a mobile on the other.
    QTest::newRow("work number on one, mobile on the other") << "Ann|Lee|||(555) 123-4567"
                                                             << "Ann|Lee|||||555.123.4567"
                                                             << "same phone number";
    // An extension after the number is left out of the comparison.
    QTest::newRow("extension ignored") << "Ann|Lee|||555-123-4567 x12"
                                       << "Ann|Lee|||(555) 1234567"
                                       << "same phone number";
    // A shared number with different names makes no pair.
    QTest::newRow("shared number, other names") << "Ann|Lee|Acme||(555) 123-4567"
                                                << "Bob|Ray|Acme||555 123 4567"
                                                << "";
    // Four digits are too short to count as a phone number.
    QTest::newRow("short numbers are no numbers") << "Ann|Lee|||1234"
                                                  << "Bob|Ray|||1234"
                                                  << "";
    // First and last name swapped, with company case and a trailing dot ignored.
    QTest::newRow("first and last swapped, same company") << "Ann|Lee|Acme Ltd"
                                                          << "Lee|Ann|ACME ltd."
                                                          << "same name and company";
    // Accents and case are folded in names, and the birthday then confirms the match.
    QTest::newRow("accents and case folded, same birthday")
        << QStringLiteral("Jos\u00e9|M\u00fcller||||||||1970-05-01") << "jose|MULLER||||||||1970-05-01"
        << "same name and birthday";
    // The address is compared without case, leading blanks or the trailing dot.
    QTest::newRow("same name, same address") << "Ann|Lee|||||| 12 High St.|AB1 2CD"
                                             << "Ann|Lee||||||12 high st|ab1 2cd"
                                             << "same name and address";
    // Same name but nothing else shared is no pair.
    QTest::newRow("common name alone") << "John|Smith|Acme|j1@a.test|111 2222 333"
                                       << "John|Smith|Zeta|j2@z.test|444 5555 666"
                                       << "";
    // A shared free mail domain is not evidence.
    QTest::newRow("same name, free mail domain only") << "John|Smith||js1@gmail.com"
                                                      << "John|Smith||js2@gmail.com"
                                                      << "";
    // A shared company domain together with the same name is.
    QTest::newRow("same name, company mail domain") << "John|Smith||john@acme-widgets.test"
                                                    << "John|Smith||j.smith@acme-widgets.test"
                                                    << "same name and e-mail domain";
    // A one-letter difference in the name pairs only inside one company.
    QTest::newRow("typo within a company") << "Jonathan|Smith|Acme"
                                           << "Jonathan|Smyth|Acme"
                                           << "similar name, same company";
    // The same typo across two companies does not.
    QTest::newRow("typo in another company") << "Jonathan|Smith|Acme"
                                             << "Jonathan|Smyth|Zeta"
                                             << "";
    QTest::newRow("colleagues") << "Anna|Berg|Acme"
                                << "Karl|Holm|Acme"
                                << "";
    // Adding a letter to the front of a first name is not treated as a typo.
    QTest::newRow("like names, colleagues") << "Anna|Berg|Acme"
                                            << "Hanna|Berg|Acme"
                                            << "";
    QTest::newRow("nothing in common") << "Ann|Lee"
                                       << "Bob|Ray"
                                       << "";

    // Case folding of the e-mail covers letters beyond ASCII.
    QTest::newRow("same e-mail, letters beyond ASCII in other case")
        << QStringLiteral("Zo\u00eb|Nov\u00e1k||zo\u00eb.nov\u00e1k@firma.test")
        << QStringLiteral("Z.|Nov\u00e1k||  ZO\u00cb.NOV\u00c1K@FIRMA.TEST") << "same e-mail address";
    // One changed letter in a four-letter last name still counts.
    QTest::newRow("typo in a short last name") << "Anna|Berg|Acme"
                                               << "Anna|Bexg|Acme"
                                               << "similar name, same company";
    // "Johes" sorts before "Jones", so the pair must be found whichever order the names take.
    QTest::newRow("typo that changes which name sorts first") << "John|Jones|Acme"
                                                              << "John|Johes|Acme"
                                                              << "similar name, same company";
    // Two swapped letters count as a typo.
    QTest::newRow("letters swapped in the first name") << "Jonathan|Smith|Acme"
                                                       << "Jonahtan|Smith|Acme"
                                                       << "similar name, same company";
    // A missing letter counts, and a number present on only one side does not block the match.
    QTest::newRow("letter missing, other numbers of one of them") << "Jonathan|Smith|Acme||555 123 4567"
                                                                  << "Jonathan|Smth|Acme"
                                                                  << "similar name, same company";
    // A shared number pairs even when the last names differ by a letter.
    QTest::newRow("typo on one number") << "Jonathan|Smith|||555 123 4567"
                                        << "Jonathan|Smyth|||(555) 123-4567"
                                        << "same phone number";
    // An initial against a full first name pairs when the number matches.
    QTest::newRow("initial on one number") << "J.|Smith|||555 123 4567"
                                           << "John|Smith|||||5551234567"
                                           << "same phone number";
    // Similar first names at one company, each with an own address there, are two people.
    QTest::newRow("like first names, own company addresses") << "Mark|Wright|Acme|mark.wright@acme.test"
                                                             << "Mary|Wright|Acme|mary.wright@acme.test"
                                                             << "";
    // Similar last names with different numbers are two people.
    QTest::newRow("like last names, own numbers")
        << QStringLiteral("Paul|Nov\u00e1k|Acme||555 111 2222") << "Paul|Nowak|Acme||555 333 4444"
        << "";
    // Different birthdays block a typo match.
    QTest::newRow("typo at one company, other birthdays") << "Jonathan|Smith|Acme|||||||1970-01-01"
                                                          << "Jonathan|Smyth|Acme|||||||1980-01-01"
                                                          << "";
    // Different addresses block it even with the same number.
    QTest::newRow("typo on one number, other addresses") << "Jonathan|Smith|||555 123 4567|||1 Elm Road|AB1"
                                                         << "Jonathan|Smyth|||555 123 4567|||9 Oak Lane|CD2"
                                                         << "";
    // A shared number and first name are not enough when the last names differ.
    QTest::newRow("shared number, only the first name alike")
        << QStringLiteral("Agn\u00e8s|Berg|Acme||555 123 4567")
        << QStringLiteral("Agn\u00e8s|Wagner|Acme||555 123 4567") << "";
    // Different birthdays block even an exact name with the same address.
    QTest::newRow("same name and address, other birthdays") << "John|Smith||||||12 High St|AB1 2CD|1950-03-01"
                                                            << "John|Smith||||||12 High St|AB1 2CD|1980-07-09"
                                                            << "";
    // The same holds with the same home number.
    QTest::newRow("same name and home number, other birthdays") << "John|Smith|||||555 123 4567|||1950-03-01"
                                                                << "John|Smith|||||555 123 4567|||1980-07-09"
                                                                << "";
    // Two-letter names differing by a letter are not treated as typos.
    QTest::newRow("two-letter names are no typos") << "Li|Wu|Acme"
                                                   << "Li|Wa|Acme"
                                                   << "";
}

void TestDuplicates::pairs()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, reason);

    // Among bystanders, so that blocks hold more than the pair.
    std::vector<DuplicateFinder::Contact> contacts{contact(1, a), contact(2, "Zed|Bystander|Acme|zb@acme.test"),
                                                   contact(3, b), contact(4, "Yan|Other|Zeta||999 888 7777")};
    const QList<DuplicateFinder::Group> groups = DuplicateFinder::Find(contacts);
    if (reason.isEmpty()) {
        // On failure the message shows the first group's reasons.
        QVERIFY2(groups.isEmpty(), qPrintable(groups.isEmpty() ? QString() : groups.front().reasons.join(", ")));
        return;
    }
    QCOMPARE(groups.size(), 1);
    // The ids of a group are checked in ascending order.
    QCOMPARE(groups.front().ids, (QList<qint64>{1, 3}));
    // The expected reason has to be among the reasons, not the only one.
    QVERIFY2(groups.front().reasons.contains(reason), qPrintable(groups.front().reasons.join(", ")));
}

void TestDuplicates::switchboardPairsOnlyTheSamePerson()
{
    std::vector<DuplicateFinder::Contact> contacts;
    const QStringList names = {"Ann|Lee", "Bob|Ray", "Cy|Dunn", "Di|Epp", "Ann|Lee", "Eve|Fox"};
    for (int i = 0; i < names.size(); ++i)
        contacts.push_back(contact(10 + i, names[i] + QStringLiteral("|Acme||+1 555 010 0000")));
    const QList<DuplicateFinder::Group> groups = DuplicateFinder::Find(contacts);
    QCOMPARE(groups.size(), 1);
    // Those two take ids 10 and 14.
    QCOMPARE(groups.front().ids, (QList<qint64>{10, 14}));
}

void TestDuplicates::undatedCopyJoinsOneOfTwoNamesakes()
{
    // Father and son at one address, and a copy without a birthday: the copy may join one of them, but
    // it never makes the two one person.
    const std::vector<DuplicateFinder::Contact> contacts{contact(1, "John|Smith||||||12 High St|AB1|1950-03-01"),
                                                         contact(2, "John|Smith||||||12 High St|AB1"),
                                                         contact(3, "John|Smith||||||12 High St|AB1|1980-07-09")};
    const QList<DuplicateFinder::Group> groups = DuplicateFinder::Find(contacts);
    QCOMPARE(groups.size(), 1);
    // Only two contacts are grouped, never all three; which namesake joins the copy is left open,
    // so only the copy's id is checked.
    QCOMPARE(groups.front().ids.size(), 2);
    QVERIFY(groups.front().ids.contains(2));
}

QTEST_GUILESS_MAIN(TestDuplicates)
#include "tst_duplicates.moc"
