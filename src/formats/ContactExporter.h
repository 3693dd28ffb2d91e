#pragma once

#include "ContactRecord.h"
#include "Progress.h"

#include <QByteArray>
#include <QString>
#include <optional>

class Connection;

// Writes contacts out for other programs:
//  - vCard 3.0: UID (the contact's own, kept in the database: see ContactUids), N, FN, ORG, TITLE, EMAIL, TEL;TYPE=…
//  (work voice, home voice, cell, work fax),
//    ADR;TYPE=WORK (the whole Address as the street), BDAY (yyyy-MM-dd), NOTE, CATEGORIES (the
//    contact type), and Telvarin's fields that vCard has no property for (WorkExtension, Region,
//    Dear, ReferredBy, …) as X-TELVARIN-<Column>, so nothing is lost between two Telvarins; PRODID
//    names Telvarin, so its reader takes phones exactly as written;
//  - CSV: UTF-8 with a byte-order mark (spreadsheets take a file for UTF-8 only with one), a header
//    of ContactFields::all(), RFC 4180 quoting, CRLF line ends; ContactType holds the type's name,
//    Birthdate yyyy-MM-dd; a text a spreadsheet would run as a formula gets a single quote before
//    it (CsvSource::protectFormula, undone by CsvSource).
// The file is written under a temporary name beside the target and renamed into place when
// complete: a failed or cancelled export never leaves half a file, nor touches an existing one.
//
// Thread rules as ContactImporter: the exporter reads through the Connection it is given, on that
// connection's thread. On the SQLite file the rows are read as the export goes and written out in
// blocks of a megabyte, so memory stays bounded.
class ContactExporter {
public:
    enum class Format { VCard, Csv };

    explicit ContactExporter(Connection& connection);

    // Writes every contact (by key order), or the one with `contactId`. Returns how many were
    // written; std::nullopt when the progress callback cancelled (the target is then untouched).
    // Throws FormatError (line 0) when the file cannot be written, DataError from the store.
    std::optional<int> exportTo(const QString& path, Format format, std::optional<qint64> contactId = std::nullopt,
                                const ProgressCallback& progress = {});

    // .vcf and .vcard → VCard; anything else → Csv.
    static Format formatForPath(const QString& path);

    // The writers on their own (tests, a later command-line tool).
    static void appendVCard(QByteArray& out, const ContactRecord& record);
    static void appendCsvHeader(QByteArray& out);
    static void appendCsvRow(QByteArray& out, const ContactRecord& record);

private:
    Connection& m_connection;
};
