#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// Display formats as the format strings of the record form, the call grid and the reports write them:
//   "\(###\) 000\-0000"  a value that reads as a number goes through the digit pattern; any other
//                        value is shown as it is stored
//   "dd/MM/yyyy", "mm/dd/yyyy\ ", "h:mm AM/PM"  date and time patterns
//   "short date", "long date", "short time", "long time", "general date"  the user's regional formats
//   PhoneNumber  a phone number: exactly ten digits go through "\(###\) 000\-0000", digit for
//                digit (a leading zero kept); anything else (a foreign number, "+49 89 …", an
//                extension, letters) is shown exactly as stored, never forced into the mask
// A format changes only what is shown: the stored value stays what the user typed.
//
// Pattern rules. A backslash makes the next character literal, text in double quotes is literal.
// Digit patterns: `0` shows a digit or 0, `#` shows a digit or nothing; digits fill the placeholders
// from the right, and digits left over stay with the leftmost placeholder. A number with a fraction is
// rounded half away from zero first (the patterns in use have no decimal places).
// Date patterns: d dd ddd dddd, M MM MMM MMMM (m and mm mean minutes right after an hour and months
// elsewhere), yy yyyy, h hh (24-hour, 12-hour with AM/PM or am/pm), nn, s ss.
class DisplayFormat {
public:
    // The format of the phone fields of the record form and the reports.
    static inline const QString PhoneNumber = QStringLiteral("phone number");

    // The text shown for value under format. A null value shows as empty text; an empty format
    // shows the value's plain text (dates in the regional short format).
    static QString Apply(const QVariant& value, const QString& format);

    // The value's text without a format: what a list shows for a column.
    static QString PlainText(const QVariant& value);

    // Whether the text reads as a number the way the digit patterns understand it: blanks around,
    // an optional sign, digits with an optional fraction and exponent.
    static bool ReadsAsNumber(const QString& text);

    // Whether the format shows dates or times (so that a bound box checks what is typed into it).
    static bool IsDateFormat(const QString& format);

    // Reads a date typed by a user of a box shown with the given date format: the format's own
    // day/month order with "/", "." or "-" between the parts, two- or four-digit years, the ISO form
    // and the regional short and long forms. An invalid QDate when the text is no date.
    static QDate ReadDate(const QString& text, const QString& format);
};
