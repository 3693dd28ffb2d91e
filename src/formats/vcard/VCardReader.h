#pragma once

#include "VCardLine.h"
#include "VCardLineReader.h"
#include "formats/ContactRecord.h"
#include "formats/FormatError.h"
#include "formats/ImportWarning.h"

#include <QHash>
#include <QList>
#include <memory>

#include <QIODevice>

// The second stage of reading vCards (2.1, 3.0 and 4.0): the logical lines of each BEGIN:VCARD …
// END:VCARD into a contact, one small mapper per property. Where a card holds several values for
// one field, the first one wins; every value that finds no field of its
// own goes into Notes, under the heading "Also in the imported card:", as "Label: value" (each one
// a warning), so nothing of the card is lost:
//  - N (family;given) → LastName, FirstName (trimmed); FN splits into them when N gives no name; a
//    company's card (no name, an FN or ORG) is listed by the company: FN → LastName;
//  - ORG (first part) → CompanyName; TITLE → Title; EMAIL → EmailName;
//  - TEL: typed numbers first (a work fax, then another fax → FaxNumber; cell → MobilePhone; work →
//    WorkPhone; home → HomePhone), then numbers with no type fill WorkPhone, HomePhone, MobilePhone
//    still empty; a work number's extension ("…x123", "… ext. 123", ";ext=123" of a tel: URI) fills
//    WorkExtension; phones are stored as written otherwise;
//  - ADR: the work address, else the home one, else the first → Address (post-office box, street and
//    extended address as lines), City, StateOrProvince, PostalCode (trimmed), Country;
//  - BDAY (yyyy-MM-dd, yyyyMMdd, with or without a time) → Birthdate; a birthday with no year
//    (--MM-DD) or that is no date goes to Notes;
//  - NOTE → Notes; the first CATEGORIES value → the contact type by name;
//  - the spouse (X-SPOUSE, X-MS-SPOUSE, RELATED;TYPE=spouse, a related name labelled Spouse) →
//    SpouseName; children → ChildrenNames;
//  - UID → the record's uid; PHOTO, LOGO, SOUND and KEY are left out, each with a warning; what
//    describes the card rather than the person (VERSION, PRODID, REV, X-ABLabel …) is passed over.
// Telvarin's own cards (PRODID) come back as they were written: names and phones untouched.
//
// A file that is no vCard, a card without END:VCARD, a property line without a colon is a
// FormatError naming the line.
class VCardReader {
public:
    // What went to Notes and what was left out, over every card read.
    struct Tally {
        int toNotes = 0;
        int leftOut = 0;
    };

    explicit VCardReader(const QByteArray& data);
    // Reads the device as the cards are asked for: memory stays bounded whatever the file's size.
    explicit VCardReader(std::unique_ptr<QIODevice> device);
    // Throws FormatError (line 0) when the file cannot be opened; reads it as the cards are asked for.
    static VCardReader fromFile(const QString& path);

    // The next card as a contact (warnings appended); false at the end. Throws FormatError for a
    // broken card; a following call goes on with the card after it, so a caller may skip it.
    bool next(ContactRecord& record, ImportWarnings& warnings);
    // Every card; throws FormatError at the first broken one.
    QList<ContactRecord> readAll(ImportWarnings& warnings);
    // The cards that are fine; each broken card's error is appended to `errors`.
    QList<ContactRecord> readGood(ImportWarnings& warnings, QList<FormatError>& errors);

    // The mappers on their own: one card's property lines (between BEGIN and END) → a contact. With
    // `unmapped`, a value that finds no field of its own is not put in Notes: the `line` of its
    // property is appended there instead (several times for a property that gave several), so
    // that a caller keeping the card can write those properties back as they were. With `sources`,
    // each field filled from one property line is given that line's `line` (every part of the
    // address the line of the chosen ADR), so that the caller can keep that property's group and
    // parameters when it writes the field back.
    static ContactRecord toRecord(const QList<VCardLine>& card, int line, ImportWarnings& warnings,
                                  QList<int>* unmapped = nullptr, QHash<QString, int>* sources = nullptr);

    qint64 progressDone() const { return m_lines.position(); }
    qint64 progressTotal() const { return m_lines.size(); }
    // Asked inside long cards too; answering false throws ReadCancelled.
    void setProgress(ProgressCallback progress) { m_lines.setProgress(std::move(progress)); }
    const Tally& tally() const { return m_tally; }

private:
    static ContactRecord toRecord(const VCardLine* lines, qsizetype count, int line, ImportWarnings& warnings,
                                  Tally* tally, QList<int>* unmapped = nullptr,
                                  QHash<QString, int>* sources = nullptr);

    std::unique_ptr<QIODevice> m_device;
    VCardLineReader m_lines;
    Tally m_tally;
    bool m_begun = false;     // a BEGIN:VCARD was read: the file is a vCard file
    bool m_skipping = false;  // after a broken card: until the next BEGIN:VCARD
    int m_pendingBegin = 0;   // the line of a BEGIN:VCARD read but not yet begun
    int m_cards = 0;
    QList<VCardLine> m_properties;  // the lines of the card being read
};
