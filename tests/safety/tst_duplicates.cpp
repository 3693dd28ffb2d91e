// The duplicate finder on a table of pairs that must and must not match, and the reasons it gives.
#include "safety/DuplicateFinder.h"

#include <QTest>

namespace {

// "First|Last|Company|E-mail|Work|Home|Mobile|Address|Post code|Birthdate", blanks allowed.
DuplicateFinder::Contact contact(qint64 id, const QString& fields)
{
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
};

void TestDuplicates::pairs_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("reason");  // empty: no pair

    QTest::newRow("same e-mail, other case and blanks")
        << "Ann|Lee||Ann.Lee@Example.net" << "A.|Lee-Smith|| ann.lee@example.net " << "same e-mail address";
    QTest::newRow("role address shared by colleagues") << "Ann|Lee|Acme|info@acme.test"
                                                       << "Bob|Ray|Acme|INFO@acme.test" << "";
    QTest::newRow("mobile typed with and without country code")
        << "Ann|Lee||||| +44 7700 900123" << "Ann|Lee|||||07700-900-123" << "same phone number";
    QTest::newRow("work number on one, mobile on the other")
        << "Ann|Lee|||(555) 123-4567" << "Ann|Lee|||||555.123.4567" << "same phone number";
    QTest::newRow("extension ignored") << "Ann|Lee|||555-123-4567 x12" << "Ann|Lee|||(555) 1234567"
                                       << "same phone number";
    QTest::newRow("shared number, other names") << "Ann|Lee|Acme||(555) 123-4567" << "Bob|Ray|Acme||555 123 4567"
                                                << "";
    QTest::newRow("short numbers are no numbers") << "Ann|Lee|||1234" << "Bob|Ray|||1234" << "";
    QTest::newRow("first and last swapped, same company")
        << "Ann|Lee|Acme Ltd" << "Lee|Ann|ACME ltd." << "same name and company";
    QTest::newRow("accents and case folded, same birthday")
        << QStringLiteral("Jos\u00e9|M\u00fcller||||||||1970-05-01") << "jose|MULLER||||||||1970-05-01"
        << "same name and birthday";
    QTest::newRow("same name, same address") << "Ann|Lee|||||| 12 High St.|AB1 2CD"
                                             << "Ann|Lee||||||12 high st|ab1 2cd" << "same name and address";
    QTest::newRow("common name alone") << "John|Smith|Acme|j1@a.test|111 2222 333"
                                       << "John|Smith|Zeta|j2@z.test|444 5555 666" << "";
    QTest::newRow("same name, free mail domain only") << "John|Smith||js1@gmail.com" << "John|Smith||js2@gmail.com"
                                                      << "";
    QTest::newRow("same name, company mail domain") << "John|Smith||john@acme-widgets.test"
                                                    << "John|Smith||j.smith@acme-widgets.test"
                                                    << "same name and e-mail domain";
    QTest::newRow("typo within a company") << "Jonathan|Smith|Acme" << "Jonathan|Smyth|Acme"
                                           << "similar name, same company";
    QTest::newRow("typo in another company") << "Jonathan|Smith|Acme" << "Jonathan|Smyth|Zeta" << "";
    QTest::newRow("colleagues") << "Anna|Berg|Acme" << "Karl|Holm|Acme" << "";
    QTest::newRow("like names, colleagues") << "Anna|Berg|Acme" << "Hanna|Berg|Acme" << "";
    QTest::newRow("nothing in common") << "Ann|Lee" << "Bob|Ray" << "";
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
        QVERIFY2(groups.isEmpty(), qPrintable(groups.isEmpty() ? QString() : groups.front().reasons.join(", ")));
        return;
    }
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.front().ids, (QList<qint64>{1, 3}));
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
    QCOMPARE(groups.front().ids, (QList<qint64>{10, 14}));
}

QTEST_GUILESS_MAIN(TestDuplicates)
#include "tst_duplicates.moc"
