#pragma once

#include "ContactRecord.h"
#include "FormatError.h"
#include "ImportWarning.h"
#include "VCardLine.h"
#include "VCardLineReader.h"

#include <QList>

// The second stage of reading vCards (2.1, 3.0 and 4.0): the logical lines of each BEGIN:VCARD …
// END:VCARD into a contact, one small mapper per property:
//  - N (family;given) → LastName, FirstName; FN splits into them when N gives no name;
//  - ORG (first part) → CompanyName; TITLE → Title; the first EMAIL → EmailName;
//  - TEL by type: fax → FaxNumber, cell → MobilePhone, home → HomePhone, work → WorkPhone, a number
//    with no type → the first of WorkPhone, HomePhone, MobilePhone still empty; a work number's
//    extension ("…x123", "… ext. 123", ";ext=123" of a tel: URI) fills WorkExtension; phones are
//    stored as written otherwise;
//  - ADR: the work address, else the home one, else the first → Address (post-office box, street and
//    extended address as lines), City, StateOrProvince, PostalCode, Country;
//  - BDAY (yyyy-MM-dd, yyyyMMdd, with or without a time) → Birthdate; a birthday with no year
//    (--MM-DD) or that is no date is left empty with a warning;
//  - NOTE → Notes; the first CATEGORIES value → the contact type by name.
// Properties Telvarin has no place for (PHOTO, URL, X-…) are skipped without a word.
//
// A file that is no vCard, a card without END:VCARD, a property line without a colon is a
// FormatError naming the line.
class VCardReader {
public:
    explicit VCardReader(const QByteArray& data);
    // Throws FormatError (line 0) when the file cannot be read.
    static VCardReader fromFile(const QString& path);

    // The next card as a contact (warnings appended); false at the end. Throws FormatError for a
    // broken card; a following call goes on with the card after it, so a caller may skip it.
    bool next(ContactRecord& record, ImportWarnings& warnings);
    // Every card; throws FormatError at the first broken one.
    QList<ContactRecord> readAll(ImportWarnings& warnings);
    // The cards that are fine; each broken card's error is appended to `errors`.
    QList<ContactRecord> readGood(ImportWarnings& warnings, QList<FormatError>& errors);

    // The mappers on their own: one card's property lines (between BEGIN and END) → a contact.
    static ContactRecord toRecord(const QList<VCardLine>& card, int line, ImportWarnings& warnings);

    qint64 progressDone() const { return m_lines.position(); }
    qint64 progressTotal() const { return m_lines.size(); }

private:
    static ContactRecord toRecord(const VCardLine* lines, qsizetype count, int line, ImportWarnings& warnings);

    VCardLineReader m_lines;
    bool m_skipping = false;  // after a broken card: until the next BEGIN:VCARD
    int m_pendingBegin = 0;   // the line of a BEGIN:VCARD read but not yet begun
    int m_cards = 0;
    QList<VCardLine> m_properties;  // the lines of the card being read
};
