#pragma once

#include <QString>

// Telephone numbers as people type them ("(020) 7946 0018", "+44 20 7946 0018 x12", "1-800-FLOWERS")
// read with the numbering plan of a default region, so that the same line matches however it was
// written. Only QtCore and libphonenumber: no widgets, no database.
namespace PhoneNumbers {

struct Number {
    QString e164;       // "+442079460018"; empty when the text reads as no possible number
    QString extension;  // digits of an extension given with the number ("x12", "ext. 12"), else empty
    bool valid() const { return !e164.isEmpty(); }
};

// The text read in `region` (ISO 3166 code such as "GB"); a number written with its country code
// (+, 00 or the region's international prefix) reads the same in every region.
Number normalise(const QString& text, const QString& region);

// The number of a SIP address: its user part ("sip:+4420…@host", "sip:020…@host;user=phone"), or
// the text itself when it is no SIP address.
QString numberOfUri(const QString& uri);

// The default region: the setting "Telephony/Region" when it names one, else the user's locale's.
// "ZZ" (unknown) when neither says: then only numbers with their country code are read.
QString regionFromSetting(const QString& setting);

// Whether libphonenumber knows `region`.
bool knownRegion(const QString& region);

// An RFC 3966 "tel:" address for the desktop's telephony program: "+" and digits only, with
// ";ext=" for the extension; a number that reads as no possible number keeps its digits with the
// region's country code as its context. Empty when the text has no digits at all.
QString telUri(const QString& text, const QString& extension, const QString& region);

// The number as the international format writes it ("+44 20 7946 0018"), for showing; the text
// itself when it reads as no number.
QString display(const QString& text, const QString& region);

}  // namespace PhoneNumbers
