/*
 * Tests DisplayFormat::Apply, which turns a stored value and a format pattern into display text,
 * and DisplayFormat::ReadDate, which turns typed text back into a date. Each _data function fills
 * named columns with rows. The slot of the same name fetches those columns and makes one call per
 * row, comparing the result with the expected text or date. The rows cover a digit mask pattern,
 * the PhoneNumber format used by the phone fields, date and time patterns with literals and AM/PM
 * markers, and the named regional formats. The locale test changes the process-wide default locale
 * and sets it back after its loop.
 */
#include "ui/DisplayFormat.h"

#include <QLocale>
#include <QTest>

class TestDisplayFormat : public QObject {
    Q_OBJECT
private slots:
    void phonePattern_data();
    void phonePattern();
    void phoneNumbers_data();
    void phoneNumbers();
    void dateAndTimePatterns_data();
    void dateAndTimePatterns();
    void regionalFormatsFollowTheLocale();
    void readDate_data();
    void readDate();
};

// The doubled backslashes are C++ escapes; the pattern itself is \(###\) 000\-0000, where each
// backslash makes the next character literal. As the rows below show, a # place shows nothing when
// it has no digit, while a 0 place shows a zero.
static const QString Phone = QStringLiteral("\\(###\\) 000\\-0000");

// Digits fill the places from the right: 1234567 fills 000-0000 as 123-4567 and leaves the ###
// group empty, and 123 gives 000-0123. Surplus digits all go to the leftmost group, so eleven
// digits give (1555).
void TestDisplayFormat::phonePattern_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ten digits") << QVariant("5551234567") << "(555) 123-4567";
    QTest::newRow("as typed with blanks around") << QVariant(" 5551234567 ") << "(555) 123-4567";
    QTest::newRow("seven digits leave the # group empty") << QVariant("1234567") << "() 123-4567";
    QTest::newRow("three digits fill from the right") << QVariant("123") << "() 000-0123";
    QTest::newRow("eleven digits stay with the leftmost group") << QVariant("15551234567") << "(1555) 123-4567";
    QTest::newRow("twenty digits lose none") << QVariant("12345678901234567890") << "(1234567890123) 456-7890";
    QTest::newRow("a number value") << QVariant(qlonglong(5551234567)) << "(555) 123-4567";
    // The text is read as a number, so its leading zero is lost and nine digits remain: 123456789
    // fills 345-6789 and leaves 12 for the # group.
    QTest::newRow("leading zero is a number's") << QVariant("0123456789") << "(12) 345-6789";
    QTest::newRow("zero") << QVariant("0") << "() 000-0000";
    // The minus sign stays in front of the whole masked result rather than taking a digit place.
    QTest::newRow("negative") << QVariant("-5551234567") << "-(555) 123-4567";
    // Text that reads as a single number, with a fraction or an exponent, is first rounded half up
    // to a whole number.
    QTest::newRow("fraction rounds half up") << QVariant("5551234566.5") << "(555) 123-4567";
    QTest::newRow("fraction rounds down") << QVariant("5551234567.49") << "(555) 123-4567";
    // 9999.5 rounds up to 10000, which fills 000-0000 as 001-0000 and leaves the # group empty.
    QTest::newRow("rounding carries") << QVariant("9999.5") << "() 001-0000";
    QTest::newRow("exponent") << QVariant("5.551234567E9") << "(555) 123-4567";
    // From here on the text is not a single number, so it is returned exactly as given.
    QTest::newRow("typed with hyphens") << QVariant("555-123-4567") << "555-123-4567";
    QTest::newRow("already formatted") << QVariant("(555) 123-4567") << "(555) 123-4567";
    QTest::newRow("words") << QVariant("ask reception") << "ask reception";
    QTest::newRow("digits and letters") << QVariant("555123x12") << "555123x12";
    QTest::newRow("two points") << QVariant("1.2.3") << "1.2.3";
    QTest::newRow("sign alone") << QVariant("-") << "-";
    QTest::newRow("empty text") << QVariant("") << "";
    QTest::newRow("null") << QVariant() << "";
}

void TestDisplayFormat::phonePattern()
{
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QCOMPARE(DisplayFormat::Apply(value, Phone), shown);
}

// The phone fields: only a number of exactly ten digits is put into the mask; every other number is
// shown as it was stored.
void TestDisplayFormat::phoneNumbers_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ten digits") << QVariant("5551234567") << "(555) 123-4567";
    QTest::newRow("ten digits with blanks around") << QVariant(" 5551234567 ") << "(555) 123-4567";
    // Unlike the mask pattern above, the phone format treats the ten characters as digits rather
    // than as a number, so the leading zero survives in (089).
    QTest::newRow("ten digits, a leading zero kept") << QVariant("0891234567") << "(089) 123-4567";
    QTest::newRow("ten digits as a number") << QVariant(qlonglong(5551234567)) << "(555) 123-4567";
    QTest::newRow("eleven digits") << QVariant("15551234567") << "15551234567";
    QTest::newRow("twelve digits, a foreign number") << QVariant("498912345678") << "498912345678";
    QTest::newRow("twelve digits with +") << QVariant("+498912345678") << "+498912345678";
    QTest::newRow("international with blanks") << QVariant("+49 89 1234 5678") << "+49 89 1234 5678";
    QTest::newRow("nine digits") << QVariant("555123456") << "555123456";
    QTest::newRow("seven digits") << QVariant("1234567") << "1234567";
    QTest::newRow("extension after the number") << QVariant("5551234567 x12") << "5551234567 x12";
    QTest::newRow("extension written out") << QVariant("5551234567 ext. 12") << "5551234567 ext. 12";
    QTest::newRow("letters") << QVariant("555-CALL-NOW") << "555-CALL-NOW";
    QTest::newRow("already formatted") << QVariant("(555) 123-4567") << "(555) 123-4567";
    // A fraction, a sign or a plus sign means the text is no longer ten plain digits, so it is
    // shown as stored instead of being rounded as in the pattern rows.
    QTest::newRow("a fraction of ten digits") << QVariant("5551234567.5") << "5551234567.5";
    QTest::newRow("negative") << QVariant("-5551234567") << "-5551234567";
    // These are ten digits, but of another script, and they are not put into the mask.
    QTest::newRow("digits of another script")
        << QVariant(QString::fromUtf8("٥٥٥١٢٣٤٥٦٧")) << QString::fromUtf8("٥٥٥١٢٣٤٥٦٧");
    QTest::newRow("empty") << QVariant("") << "";
    QTest::newRow("null") << QVariant() << "";
}

void TestDisplayFormat::phoneNumbers()
{
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QCOMPARE(DisplayFormat::Apply(value, DisplayFormat::PhoneNumber), shown);
}

// MM is the month and nn the minutes, while mm means the month in mm/dd/yyyy and the minutes after
// an hour. A backslash keeps the trailing blank as a literal, text in double quotes is copied as
// written, and d/M/yy gives an unpadded day and month with a two-digit year.
void TestDisplayFormat::dateAndTimePatterns_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");
    const QDate march9(2026, 3, 9);
    QTest::newRow("birth date") << QVariant(march9) << "dd/MM/yyyy"
                                << "09/03/2026";
    // ISO date text is read as a date before the pattern is applied; text that is not a date
    // passes through unchanged.
    QTest::newRow("birth date from ISO text") << QVariant("1990-12-25") << "dd/MM/yyyy"
                                              << "25/12/1990";
    QTest::newRow("birth date of text that is no date") << QVariant("soon") << "dd/MM/yyyy"
                                                        << "soon";
    QTest::newRow("report date ends in a blank") << QVariant(march9) << "mm/dd/yyyy\\ "
                                                 << "03/09/2026 ";
    QTest::newRow("afternoon") << QVariant(QTime(14, 5)) << "h:mm AM/PM"
                               << "2:05 PM";
    QTest::newRow("morning") << QVariant(QTime(9, 30)) << "h:mm AM/PM"
                             << "9:30 AM";
    // In the twelve-hour form hour 0 shows as 12 AM and hour 12 as 12 PM. Seconds are dropped, not
    // rounded, as 11:59:59 showing 11:59 proves.
    QTest::newRow("midnight") << QVariant(QTime(0, 0)) << "h:mm AM/PM"
                              << "12:00 AM";
    QTest::newRow("a minute past midnight") << QVariant(QTime(0, 1)) << "h:mm AM/PM"
                                            << "12:01 AM";
    QTest::newRow("noon") << QVariant(QTime(12, 0)) << "h:mm AM/PM"
                          << "12:00 PM";
    QTest::newRow("before noon") << QVariant(QTime(11, 59, 59)) << "h:mm AM/PM"
                                 << "11:59 AM";
    QTest::newRow("last minute") << QVariant(QTime(23, 59)) << "h:mm AM/PM"
                                 << "11:59 PM";
    // Stored text in hh:mm:ss form is read as a time, so it formats the same way as a QTime value.
    QTest::newRow("time as stored text") << QVariant("14:05:00") << "h:mm AM/PM"
                                         << "2:05 PM";
    QTest::newRow("lower-case marker") << QVariant(QTime(14, 5)) << "h:mm am/pm"
                                       << "2:05 pm";
    QTest::newRow("24-hour") << QVariant(QTime(14, 5, 7)) << "hh:nn:ss"
                             << "14:05:07";
    QTest::newRow("date and time") << QVariant(QDateTime(march9, QTime(0, 30))) << "dd/MM/yyyy h:mm AM/PM"
                                   << "09/03/2026 12:30 AM";
    QTest::newRow("quoted literal") << QVariant(march9) << "\"on \"d/M/yy"
                                    << "on 9/3/26";
}

void TestDisplayFormat::dateAndTimePatterns()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, shown);
    QCOMPARE(DisplayFormat::Apply(value, format), shown);
}

// Each expected text comes from QLocale's own short format for that locale, so no regional
// spelling is written into the test. The named format is matched whatever its letter case, and ISO
// text is read as a date first.
void TestDisplayFormat::regionalFormatsFollowTheLocale()
{
    // A default-built QLocale is a copy of the current default, so it can be set back once the
    // loop ends.
    const QLocale saved;
    for (const char* name : {"en_US", "de_DE", "en_GB"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const QLocale locale(QString::fromLatin1(name));
        const QDate date(2026, 3, 9);
        QCOMPARE(DisplayFormat::Apply(date, QStringLiteral("short date")), locale.toString(date, QLocale::ShortFormat));
        QCOMPARE(DisplayFormat::Apply(QStringLiteral("2026-03-09"), QStringLiteral("Short Date")),
                 locale.toString(date, QLocale::ShortFormat));
        // The grid's time column does not follow the locale.
        QCOMPARE(DisplayFormat::Apply(QTime(14, 5), QStringLiteral("h:mm AM/PM")), QStringLiteral("2:05 PM"));
    }
    QLocale::setDefault(saved);
}

// Separators may be slashes, points or hyphens, and ISO text is accepted whatever the box's
// format. Two-digit years split between centuries: 05 reads as 2005 and 75 as 1975. Every
// unreadable input yields the invalid QDate() that the test compares against.
void TestDisplayFormat::readDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDate>("date");
    const QString dayFirst = QStringLiteral("dd/MM/yyyy");
    QTest::newRow("as shown") << "25/12/1990" << dayFirst << QDate(1990, 12, 25);
    QTest::newRow("short parts and points") << "5.1.1990" << dayFirst << QDate(1990, 1, 5);
    QTest::newRow("two-digit year of this century") << "1/2/05" << dayFirst << QDate(2005, 2, 1);
    QTest::newRow("two-digit year of the last") << "1-2-75" << dayFirst << QDate(1975, 2, 1);
    QTest::newRow("ISO") << "1990-12-25" << dayFirst << QDate(1990, 12, 25);
    QTest::newRow("month first for a month-first box") << "12/25/1990"
                                                       << "mm/dd/yyyy" << QDate(1990, 12, 25);
    QTest::newRow("no such day") << "31/02/1990" << dayFirst << QDate();
    // In a day-first box, 13 lands in the month place and is rejected rather than being swapped
    // with the day.
    QTest::newRow("month 13") << "01/13/1990" << dayFirst << QDate();
    QTest::newRow("words") << "next week" << dayFirst << QDate();
    // Without separators the parts cannot be told apart, so an unbroken run of eight digits is
    // rejected.
    QTest::newRow("digits only") << "25121990" << dayFirst << QDate();
    QTest::newRow("empty") << "" << dayFirst << QDate();
}

void TestDisplayFormat::readDate()
{
    QFETCH(QString, typed);
    QFETCH(QString, format);
    QFETCH(QDate, date);
    QCOMPARE(DisplayFormat::ReadDate(typed, format), date);
}

// No widgets are built here, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestDisplayFormat)
#include "tst_display_format.moc"
