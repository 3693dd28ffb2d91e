// Numbers as people type them, read into one form, and the addresses built from them.

#include "telephony/BaresipLink.h"
#include "telephony/PhoneNumbers.h"

#include <QTest>

// Each slot ending in _data adds named columns and rows; QtTest then runs the slot of the same
// name once per row, and QFETCH reads that row's value by column name, so a column's name and type
// must match between the two slots.
class TestPhoneNumbers : public QObject {
    Q_OBJECT
private slots:
    void normalisesHoweverTyped_data();
    void normalisesHoweverTyped();
    void numberOfSipAddress_data();
    void numberOfSipAddress();
    void telUriForTheDesktop_data();
    void telUriForTheDesktop();
    void linkAddressesAllowed_data();
    void linkAddressesAllowed();
    void regionFromSettingOrLocale_data();
    void regionFromSettingOrLocale();
};

void TestPhoneNumbers::normalisesHoweverTyped_data()
{
    // The region is a two-letter code that settles national numbers; an empty e164 means the text
    // was not accepted as a number, and the extension is kept apart from the number.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("e164");
    QTest::addColumn<QString>("extension");

    QTest::newRow("national with spaces") << "020 7946 0018"
                                          << "GB"
                                          << "+442079460018"
                                          << "";
    QTest::newRow("national with brackets") << "(020) 7946-0018"
                                            << "GB"
                                            << "+442079460018"
                                            << "";
    QTest::newRow("international with plus") << "+44 20 7946 0018"
                                             << "GB"
                                             << "+442079460018"
                                             << "";
    // A leading plus makes the region irrelevant: the same text under GB and under US gives
    // +442079460018.
    QTest::newRow("international from another region") << "+44 20 7946 0018"
                                                       << "US"
                                                       << "+442079460018"
                                                       << "";
    // Under DE the leading 00 is read as the international prefix, so 0044 20 7946 0018 gives the
    // same result as +44 20 7946 0018.
    QTest::newRow("00 prefix") << "0044 20 7946 0018"
                               << "DE"
                               << "+442079460018"
                               << "";
    QTest::newRow("US national with dots") << "415.555.0132"
                                           << "US"
                                           << "+14155550132"
                                           << "";
    QTest::newRow("US with brackets and dash") << "(415) 555-0132"
                                               << "US"
                                               << "+14155550132"
                                               << "";
    // The leading 1 is the country code already, so it is not doubled: 1 415 555 0132 gives
    // +14155550132, the same as the ten digits alone in the next row.
    QTest::newRow("US with leading 1") << "1 415 555 0132"
                                       << "US"
                                       << "+14155550132"
                                       << "";
    QTest::newRow("US ten plain digits") << "4155550132"
                                         << "US"
                                         << "+14155550132"
                                         << "";
    // Under US, 011 plays the part that 00 plays under DE: the 44 after it is taken as the country
    // code.
    QTest::newRow("011 from the US") << "011 44 20 7946 0018"
                                     << "US"
                                     << "+442079460018"
                                     << "";
    QTest::newRow("extension with x") << "(415) 555-0132 x12"
                                      << "US"
                                      << "+14155550132"
                                      << "12";
    QTest::newRow("extension with ext.") << "020 7946 0018 ext. 345"
                                         << "GB"
                                         << "+442079460018"
                                         << "345";
    // Letters count as keypad digits: FLOWERS becomes 3569377, so 1-800-FLOWERS gives
    // +18003569377.
    QTest::newRow("letters") << "1-800-FLOWERS"
                             << "US"
                             << "+18003569377"
                             << "";
    QTest::newRow("German national") << "030 123456"
                                     << "DE"
                                     << "+4930123456"
                                     << "";
    // The same digits give different results under DE and GB, so the region, not the digits alone,
    // decides the number.
    QTest::newRow("same digits, other region, other number") << "030 123456"
                                                             << "GB"
                                                             << "+44030123456"
                                                             << "";
    // Two digits are too few for a number; text without digits and empty text, in the next rows,
    // give nothing either.
    QTest::newRow("too short") << "12"
                               << "GB"
                               << ""
                               << "";
    QTest::newRow("no digits") << "call me"
                               << "GB"
                               << ""
                               << "";
    QTest::newRow("empty") << ""
                           << "GB"
                           << ""
                           << "";
    // With the unknown region ZZ a national number cannot be placed and is refused, while the next
    // row shows that an international one still goes through.
    QTest::newRow("national without a known region") << "020 7946 0018"
                                                     << "ZZ"
                                                     << ""
                                                     << "";
    QTest::newRow("international without a known region") << "+44 20 7946 0018"
                                                          << "ZZ"
                                                          << "+442079460018"
                                                          << "";
    // Blanks around the text are dropped, and so is the bracketed (0): the expected result is the
    // same as without it, +442079460018.
    QTest::newRow("surrounding blanks") << "  +44 (0)20 7946 0018  "
                                        << "GB"
                                        << "+442079460018"
                                        << "";
}

void TestPhoneNumbers::normalisesHoweverTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, region);
    QFETCH(QString, e164);
    QFETCH(QString, extension);
    // normalise returns both parts at once; a refused row must have both left empty.
    const PhoneNumbers::Number number = PhoneNumbers::normalise(typed, region);
    QCOMPARE(number.e164, e164);
    QCOMPARE(number.extension, extension);
}

void TestPhoneNumbers::numberOfSipAddress_data()
{
    // Each row is an address in some form and the user part expected from it.
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("number");
    QTest::newRow("sip with host and port") << "sip:+442079460018@127.0.0.1:5082"
                                            << "+442079460018";
    // The ;user=phone parameter sits before the @ here and is cut off with the host; in the next
    // row the parameters come after the host and go with it.
    QTest::newRow("parameters after the user") << "sip:02079460018;user=phone@pbx.example"
                                               << "02079460018";
    QTest::newRow("parameters after the host") << "sip:alice@127.0.0.1:5071;transport=udp"
                                               << "alice";
    QTest::newRow("name and angle brackets") << "\"Bob\" <sip:+14155550132@x>"
                                             << "+14155550132";
    QTest::newRow("sips") << "sips:+14155550132@x"
                          << "+14155550132";
    // For tel: the ;ext=12 parameter is not part of the result.
    QTest::newRow("tel") << "tel:+14155550132;ext=12"
                         << "+14155550132";
    // %2B is decoded, so the result starts with a plus.
    QTest::newRow("percent-encoded") << "sip:%2B14155550132@x"
                                     << "+14155550132";
    // Text with no scheme comes back as it was, spaces and all.
    QTest::newRow("no address at all") << "0207 946 0018"
                                       << "0207 946 0018";
}

void TestPhoneNumbers::numberOfSipAddress()
{
    QFETCH(QString, uri);
    QFETCH(QString, number);
    QCOMPARE(PhoneNumbers::numberOfUri(uri), number);
}

void TestPhoneNumbers::telUriForTheDesktop_data()
{
    // The extension has a column of its own, standing for a separate box; an empty uri means
    // nothing can be dialled.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("uri");
    QTest::newRow("national") << "(020) 7946 0018"
                              << ""
                              << "GB"
                              << "tel:+442079460018";
    QTest::newRow("extension from its own box") << "415 555 0132"
                                                << "12"
                                                << "US"
                                                << "tel:+14155550132;ext=12";
    // With the box empty, an extension typed after the number is used: "x 7" gives ;ext=7.
    QTest::newRow("extension typed with the number") << "415 555 0132 x 7"
                                                     << ""
                                                     << "US"
                                                     << "tel:+14155550132;ext=7";
    // Words in the box are dropped and only the digits kept: "ext 44" gives ;ext=44.
    QTest::newRow("extension box with words") << "415 555 0132"
                                              << "ext 44"
                                              << "US"
                                              << "tel:+14155550132;ext=44";
    // A short number is not given a country code; it keeps its digits, and the region's code goes
    // into phone-context: GB gives +44.
    QTest::newRow("short number keeps its digits with a context") << "112"
                                                                  << ""
                                                                  << "GB"
                                                                  << "tel:112;phone-context=+44";
    // The whole string is compared, so the order of the parameters is part of what is checked: ext
    // comes before phone-context.
    QTest::newRow("short number and extension: ext first") << "112"
                                                           << "2"
                                                           << "GB"
                                                           << "tel:112;ext=2;phone-context=+44";
    QTest::newRow("no digits") << "none"
                               << ""
                               << "GB"
                               << "";
}

void TestPhoneNumbers::telUriForTheDesktop()
{
    QFETCH(QString, typed);
    QFETCH(QString, extension);
    QFETCH(QString, region);
    QFETCH(QString, uri);
    QCOMPARE(PhoneNumbers::telUri(typed, extension, region), uri);
}

void TestPhoneNumbers::linkAddressesAllowed_data()
{
    // Each link is a host and a port joined by a colon; allowRemote says whether addresses other
    // than the local machine may be used.
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("allowRemote");
    QTest::addColumn<QString>("host");  // empty: refused
    QTest::addColumn<int>("port");
    QTest::newRow("loopback") << "127.0.0.1:4444" << false << "127.0.0.1" << 4444;
    QTest::newRow("another loopback address") << "127.0.0.2:4444" << false << "127.0.0.2" << 4444;
    QTest::newRow("localhost") << "localhost:4444" << false << "localhost" << 4444;
    // IPv6 needs brackets, which are taken off the host; without them, as in the last row, the
    // same address is refused.
    QTest::newRow("IPv6 loopback") << "[::1]:4444" << false << "::1" << 4444;
    QTest::newRow("all interfaces refused") << "0.0.0.0:4444" << false << "" << 0;
    QTest::newRow("a LAN address refused") << "192.168.1.20:4444" << false << "" << 0;
    QTest::newRow("a host name refused") << "pbx.example:4444" << false << "" << 0;
    QTest::newRow("a LAN address when allowed") << "192.168.1.20:4444" << true << "192.168.1.20" << 4444;
    // A port must be present and at least 1: no port and port 0 are both refused.
    QTest::newRow("no port") << "127.0.0.1" << false << "" << 0;
    QTest::newRow("port zero") << "127.0.0.1:0" << false << "" << 0;
    // allowRemote is true here, so the port range is checked whatever the remote setting; 70000 is
    // above 65535, the largest port.
    QTest::newRow("port too large") << "127.0.0.1:70000" << true << "" << 0;
    QTest::newRow("IPv6 without brackets") << "::1:4444" << false << "" << 0;
}

void TestPhoneNumbers::linkAddressesAllowed()
{
    QFETCH(QString, link);
    QFETCH(bool, allowRemote);
    QFETCH(QString, host);
    QFETCH(int, port);
    QString why;
    // parseAddress returns an optional host and port and writes a reason into why when it refuses.
    const auto address = BaresipLink::parseAddress(link, allowRemote, &why);
    QCOMPARE(address.has_value(), !host.isEmpty());
    // The reason is set exactly when the link is refused and left empty when it is accepted.
    QCOMPARE(why.isEmpty(), address.has_value());
    if (address) {
        QCOMPARE(address->host, host);
        // The port is converted to int to compare it with the int column.
        QCOMPARE(int(address->port), port);
    }
}

void TestPhoneNumbers::regionFromSettingOrLocale_data()
{
    // setting is the stored region text, locale the name made default for the row, and region the
    // expected code.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("region");
    // The setting wins even in lower case: de gives DE.
    QTest::newRow("setting wins") << "de"
                                  << "en_GB"
                                  << "DE";
    QTest::newRow("locale when unset") << ""
                                       << "en_GB"
                                       << "GB";
    // An unknown setting falls back to the locale's country, as an empty one does.
    QTest::newRow("locale when the setting is unknown") << "XX"
                                                        << "fr_FR"
                                                        << "FR";
    // The C locale names no country, and with no setting either the result is ZZ.
    QTest::newRow("neither") << ""
                             << "C"
                             << "ZZ";
}

void TestPhoneNumbers::regionFromSettingOrLocale()
{
    QFETCH(QString, setting);
    QFETCH(QString, locale);
    QFETCH(QString, region);
    // The default locale is restored before QCOMPARE, because a failing QCOMPARE returns from the
    // slot and would leave the next rows with this row's locale.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    const QString got = PhoneNumbers::regionFromSetting(setting);
    QLocale::setDefault(before);
    QCOMPARE(got, region);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, as nothing here opens a window; the
// moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPhoneNumbers)
#include "tst_phone_numbers.moc"
