/*
 * Exports contacts to a vCard 3.0 or CSV file. exportTo builds one Jet SQL query over Contacts,
 * the contact type's name and, when the database has them, the UIDs, then steps through the rows
 * of a prepared statement and turns each row into a reused ContactRecord. Each record goes to
 * appendVCard or appendCsvRow, which append to a shared byte buffer that is written into a
 * QSaveFile whenever it passes a megabyte. The SELECT must keep the order of
 * ContactFields::columns(), with the type name and the UID right after them, because cells are
 * read back by position.
 */
#include "ContactExporter.h"

#include "ContactFields.h"
#include "FormatError.h"
#include "data/Connection.h"
#include "database/ContactUids.h"
#include "formats/csv/CsvSource.h"
#include "formats/vcard/VCardWriter.h"

#include <QCoreApplication>
#include <QDate>
#include <QSaveFile>

namespace {

// Progress is reported, and cancellation checked, before rows 0, 250, 500 and so on, so a callback
// sees written counts that are multiples of this.
constexpr int kProgressEvery = 250;
// 1 << 20 is 1,048,576 bytes: the buffer is written out once a record takes it to this size or
// more.
constexpr qsizetype kFlushBytes = 1 << 20;

// Fields vCard has no property for: they travel as X-TELVARIN-<Column>.
const QStringList kExtraColumns = {QStringLiteral("WorkExtension"),
                                   QStringLiteral("Region"),
                                   QStringLiteral("Dear"),
                                   QStringLiteral("ReferredBy"),
                                   QStringLiteral("MaritalStatus"),
                                   QStringLiteral("Hometown"),
                                   QStringLiteral("SpouseName"),
                                   QStringLiteral("ContactsInterests"),
                                   QStringLiteral("SpousesInterests"),
                                   QStringLiteral("ChildrenNames")};

// Example: a"b becomes "a""b", with the inner quote doubled and the whole cell quoted; Smith stays
// as it is. A leading or trailing blank also forces quotes, which keeps the blank inside the cell.
QString csvField(const QString& value)
{
    // A NUL an older import let in would make the file no text for any reader.
    QString text = CsvSource::protectFormula(value.contains(QChar(0)) ? QString(value).remove(QChar(0)) : value);
    const bool quote = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r') ||
                       text.contains(u';') || text.contains(u'\t') ||
                       (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    QString quoted = text;
    quoted.replace(u'"', QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

// Dates go out as yyyy-MM-dd. Any other value goes out as its plain text, such as a Birthdate text
// that did not parse as a date. A null value gives an empty string.
QString dateText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    return value.toString();
}

}  // namespace

ContactExporter::ContactExporter(Connection& connection) : m_connection(connection) {}

// Only the extension decides, in any letter case: Cards.VCF is VCard, while contacts.txt or a path
// with no extension is Csv.
ContactExporter::Format ContactExporter::formatForPath(const QString& path)
{
    return path.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive) ||
                   path.endsWith(QLatin1String(".vcard"), Qt::CaseInsensitive)
               ? Format::VCard
               : Format::Csv;
}

// N and FN are written for every record, even when they are empty; every other property appears
// only when its value is non-empty.
void ContactExporter::appendVCard(QByteArray& out, const ContactRecord& record)
{
    VCardWriter writer(out);
    auto text = [&record](const char* column) { return record.text(QLatin1String(column)); };
    out.append("BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Quillmere//Telvarin//EN\r\n");
    if (!record.uid.isEmpty())
        writer.text(u"UID", record.uid);
    const QString first = text("FirstName");
    const QString last = text("LastName");
    const QString company = text("CompanyName");
    // N's five components are family name, given name, then three left empty.
    writer.structured(u"N", {last, first, QString(), QString(), QString()});
    // FN is required; a contact with no name is known by its company.
    const QString fullName = (first + u' ' + last).trimmed();
    // Example: first Ann with no last name gives FN Ann; with both names empty and company Harbor
    // Supply, FN is Harbor Supply.
    writer.text(u"FN", first.isEmpty() && last.isEmpty() ? company : fullName);
    if (!company.isEmpty())
        writer.structured(u"ORG", {company});
    if (const QString title = text("Title"); !title.isEmpty())
        writer.text(u"TITLE", title);
    if (const QString email = text("EmailName"); !email.isEmpty())
        writer.text(u"EMAIL;TYPE=INTERNET", email);
    const std::pair<const char*, const char16_t*> phones[] = {{"WorkPhone", u"TEL;TYPE=WORK,VOICE"},
                                                              {"HomePhone", u"TEL;TYPE=HOME,VOICE"},
                                                              {"MobilePhone", u"TEL;TYPE=CELL"},
                                                              {"FaxNumber", u"TEL;TYPE=WORK,FAX"}};
    for (const auto& [column, property] : phones)
        if (const QString phone = text(column); !phone.isEmpty())
            writer.text(property, phone);
    // ADR has seven components: post-office box and extended address stay empty, then street (the
    // whole Address), locality, region, postal code and country.
    const QStringList address = {
        QString(),          QString(),      text("Address"), text("City"), text("StateOrProvince"),
        text("PostalCode"), text("Country")};
    // The property is skipped only when all seven parts are empty.
    if (!address.join(QString()).isEmpty())
        writer.structured(u"ADR;TYPE=WORK", address);
    // Birthdate is taken from values rather than as text, so a QDate keeps its ISO form through
    // dateText.
    if (const QVariant birthdate = record.values.value(ContactFields::Birthdate); !birthdate.isNull())
        writer.text(u"BDAY", dateText(birthdate));
    if (const QString notes = text("Notes"); !notes.isEmpty())
        writer.text(u"NOTE", notes);
    if (!record.contactType.isEmpty())
        writer.text(u"CATEGORIES", record.contactType);
    // Example: a Region value goes out as X-TELVARIN-REGION, with the column name upper-cased.
    for (const QString& column : kExtraColumns)
        if (const QString value = record.text(column); !value.isEmpty())
            writer.text(QString(QStringLiteral("X-TELVARIN-") + column.toUpper()), value);
    out.append("END:VCARD\r\n");
}

// appendCsvRow walks the same list, so each row has one cell per header name, in the same order.
void ContactExporter::appendCsvHeader(QByteArray& out)
{
    out.append(ContactFields::all().join(u',').toUtf8());
    out.append("\r\n");
}

// ContactType comes from record.contactType rather than values, and Birthdate goes through
// dateText. Every other field is the record's text, empty when absent.
void ContactExporter::appendCsvRow(QByteArray& out, const ContactRecord& record)
{
    QString line;
    bool firstField = true;
    for (const QString& field : ContactFields::all()) {
        if (!firstField)
            line += u',';
        firstField = false;
        if (field == ContactFields::ContactType)
            line += csvField(record.contactType);
        else if (ContactFields::isDate(field))
            line += csvField(dateText(record.values.value(field)));
        else
            line += csvField(record.text(field));
    }
    // Rows end in CRLF and are converted to UTF-8 once per row, not per cell.
    line += QLatin1String("\r\n");
    out.append(line.toUtf8());
}

std::optional<int> ContactExporter::exportTo(const QString& path, Format format, std::optional<qint64> contactId,
                                             const ProgressCallback& progress)
{
    const QStringList columns = ContactFields::columns();
    QStringList selected;
    for (const QString& column : columns)
        selected.append(QStringLiteral("c.") + column);
    // Each contact written has its UID, the same on every export.
    const bool uids = ContactUids::Present(m_connection);
    // UIDs are assigned before the query runs, so the LEFT JOIN finds one for each contact it
    // writes.
    if (uids)
        ContactUids::AssignMissing(m_connection, contactId);
    // Jet SQL, as the program speaks to every backend.
    QString sql =
        QStringLiteral(
            "SELECT %1, t.ContactType, %2 FROM Contacts AS c LEFT JOIN [Contact Types] AS t ON "
            "t.ContactTypeID = c.ContactTypeID")
            .arg(selected.join(QStringLiteral(", ")), uids ? QStringLiteral("u.UID") : QStringLiteral("NULL"));
    // Without the UID table the join is left out, and the NULL selected above keeps the UID at
    // position columns.size() + 1.
    if (uids)
        sql += QStringLiteral(" LEFT JOIN ContactUIDs AS u ON u.ContactID = c.ContactID");
    if (contactId)
        sql += QStringLiteral(" WHERE c.ContactID = ?");
    // Key order makes repeated exports list the contacts in the same order.
    sql += QStringLiteral(" ORDER BY c.ContactID");

    qint64 total = 0;
    // The total is counted only when progress is reported; a single-contact export reports a total
    // of 1.
    if (progress) {
        const std::unique_ptr<Statement> count = m_connection.prepare(QStringLiteral("SELECT count(*) FROM Contacts"));
        if (count->next())
            total = contactId ? 1 : count->integer(0);
    }

    // The rows come through a prepared statement as the export goes, each cell straight from the
    // store's bytes: a QVariant per cell through QSqlQuery costs as much as writing the cards.
    const std::unique_ptr<Statement> rows = m_connection.prepare(sql);
    if (contactId)
        rows->bind(0, *contactId);
    // Every cell comes back as text or null; Birthdate is turned into a QDate later, in the row
    // loop.
    auto cell = [&](int i) -> QVariant {
        RowCursor::CellType type;
        const QByteArrayView bytes = rows->cell(i, &type);
        if (type == RowCursor::CellType::Null)
            return QVariant();
        return QString::fromUtf8(bytes);
    };

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FormatError(0, QCoreApplication::translate("ContactExporter", "The file \"%1\" cannot be written: %2.")
                                 .arg(path, file.errorString()));
    QByteArray buffer;
    buffer.reserve(kFlushBytes + 4096);
    // A short write throws, and the QSaveFile is then destroyed without commit, so the target
    // stays as it was.
    auto flush = [&] {
        if (file.write(buffer) != buffer.size())
            throw FormatError(0,
                              QCoreApplication::translate("ContactExporter", "The file \"%1\" cannot be written: %2.")
                                  .arg(path, file.errorString()));
        buffer.clear();
    };
    if (format == Format::Csv) {
        buffer.append("\xEF\xBB\xBF");  // spreadsheets take the file for UTF-8 only with its mark
        appendCsvHeader(buffer);
    }

    // This is the position of Birthdate among the selected columns, or -1 when the schema has
    // none; in that case no cell is parsed as a date.
    const int birthdate = int(columns.indexOf(ContactFields::Birthdate));
    int written = 0;
    ContactRecord record;
    while (rows->next()) {
        // The check comes before the record is written. On cancel, cancelWriting drops the
        // temporary file and nullopt reaches the caller.
        if (progress && written % kProgressEvery == 0 && !progress(written, total)) {
            file.cancelWriting();
            return std::nullopt;
        }
        // The record is reused: values is cleared for each row, while contactType and uid are
        // overwritten below.
        record.values.clear();
        rows->beginRow();
        for (int i = 0; i < columns.size(); ++i) {
            QVariant value = cell(i);
            // Null cells stay out of values, so record.text gives an empty string and BDAY is left
            // out.
            if (value.isNull())
                continue;
            if (i == birthdate) {
                // A stored 1980-04-07 becomes a QDate; a text that is not an ISO date stays text
                // and is exported as typed.
                const QDate date = QDate::fromString(value.toString(), Qt::ISODate);
                if (date.isValid())
                    value = date;
            }
            record.values.insert(columns[i], value);
        }
        record.contactType = cell(int(columns.size())).toString();
        record.uid = cell(int(columns.size()) + 1).toString();
        rows->endRow();
        if (format == Format::VCard)
            appendVCard(buffer, record);
        else
            appendCsvRow(buffer, record);
        ++written;
        // Example: with records of about 400 bytes, some 2,600 of them fill the buffer before the
        // first flush.
        if (buffer.size() >= kFlushBytes)
            flush();
    }
    // A requested contact that no row matched raises DataError instead of writing an empty file,
    // and nothing is committed.
    if (contactId && written == 0)
        throw DataError(DataErrors::NoCurrentRecord,
                        QCoreApplication::translate("ContactExporter",
                                                    "There is no contact with the key %1; it may have "
                                                    "been deleted meanwhile.")
                            .arg(*contactId));
    // The last partial block is written before the final progress call, so a cancel at that point
    // still discards the complete temporary file.
    flush();
    if (progress && !progress(written, total)) {
        file.cancelWriting();
        return std::nullopt;
    }
    // commit moves the temporary file onto the target path; a failure there is reported like a
    // write failure.
    if (!file.commit())
        throw FormatError(0, QCoreApplication::translate("ContactExporter", "The file \"%1\" cannot be written: %2.")
                                 .arg(path, file.errorString()));
    return written;
}
