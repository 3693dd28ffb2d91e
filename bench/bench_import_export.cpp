// Importing a file of varied vCards, shaped as other programs write them (2.1 with quoted-printable
// and charsets, 3.0 with groups and escapes, 4.0 with URIs and parameters; a fifth with a photo;
// folded lines; CRLF and LF), through the import job the import window runs, into an empty
// database; against the rows it stored as plain prepared INSERTs through the SQLite C API in one
// transaction (same run, same schema and settings). Then exporting every contact to vCard and CSV,
// and importing that CSV. Sizes from the command line (default 10,000 and 100,000).

#include "data/Connection.h"
#include "data/sqlite/SqliteBackend.h"
#include "database/Access1.h"
#include "database/Schema.h"
#include "formats/ContactExporter.h"
#include "formats/ContactFields.h"
#include "formats/ContactImporter.h"
#include "formats/FieldMapping.h"
#include "formats/ImportJob.h"
#include "formats/csv/CsvSource.h"
#include "formats/vcard/VCardLineReader.h"
#include "formats/vcard/VCardReader.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <ctime>

namespace {

// Processor time of this process: on a shared, loaded machine the wall clock also counts waiting.
double cpuMs()
{
    // CLOCK_PROCESS_CPUTIME_ID counts the processor time of all threads in this process. Seconds
    // and nanoseconds are combined into one millisecond value.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Ten first and ten last names, some with accents, Cyrillic or CJK letters, so the cards need
// UTF-8 and the 2.1 cards escape bytes above 126.
const QStringList kFirst = {"Ann", "Bob",  QStringLiteral("Zoë"),     "Liam",   QStringLiteral("Søren"),
                            "Mia", "Noah", QStringLiteral("Дмитрий"), "Olivia", QStringLiteral("陳")};
const QStringList kLast = {"Lee",      "Smith",  QStringLiteral("Müller"), "Garcia", "O'Brien",
                           "Kowalski", "Nguyen", QStringLiteral("Иванов"), "Brown",  QStringLiteral("山田")};
// Five contact types; rawInserts puts the same five names into the Contact Types table.
const QStringList kTypes = {"Customers", "Suppliers", "Friends", "Family", "Press"};

// The n-th generated contact: most fields filled, some left empty, a few multi-line.
ContactRecord generated(int n)
{
    // For n = 1: Bob Lee1, Title Buyer, HomePhone "555 1", no fax, no notes, birthday 1951-02-02,
    // type Suppliers. Last names end in n, so every record differs.
    ContactRecord record;
    // Empty values are left out of the map, so an absent field and an empty one look the same to
    // the card writers.
    auto set = [&record](const char* column, const QString& value) {
        if (!value.isEmpty())
            record.values.insert(QLatin1String(column), value);
    };
    set("FirstName", kFirst[n % kFirst.size()]);
    set("LastName", kLast[(n / 10) % kLast.size()] + QString::number(n));
    set("Title", n % 3 ? QStringLiteral("Buyer") : QString());
    set("Address", QStringLiteral("%1 Market Street\nFloor %2").arg(n % 997).arg(n % 9));
    set("City", n % 2 ? QStringLiteral("Springfield") : QStringLiteral("Köln"));
    set("StateOrProvince", QStringLiteral("ST"));
    set("PostalCode", QString::number(10000 + n % 89999));
    set("Country", QStringLiteral("Freedonia"));
    set("CompanyName", QStringLiteral("Company %1, Ltd.").arg(n % 5000));
    set("EmailName", QStringLiteral("person%1@example.test").arg(n));
    set("WorkPhone", QStringLiteral("(555) %1-%2").arg(100 + n % 900).arg(1000 + n % 9000));
    set("HomePhone", n % 2 ? QStringLiteral("555 %1").arg(n) : QString());
    set("MobilePhone", QStringLiteral("0170 %1").arg(n * 7));
    set("FaxNumber", n % 4 ? QString() : QStringLiteral("555-%1").arg(n));
    set("Notes", n % 5 ? QString() : QStringLiteral("Met at the fair; asked about prices.\nCall back in spring."));
    // The birthday is stored as a QDate, not text, and only when n % 3 is not 0. The day never
    // exceeds 28, so the date is always valid.
    if (n % 3)
        record.values.insert(ContactFields::Birthdate, QDate(1950 + n % 50, 1 + n % 12, 1 + n % 28));
    record.contactType = kTypes[n % kTypes.size()];
    return record;
}

// A photo as phones attach them: a few kilobytes of base64.
QByteArray photoBase64(int n)
{
    // 2,400 bytes become 3,200 base64 characters. The seed depends on n, so each photo differs
    // from the others but is the same on every run.
    QByteArray bytes(2400, Qt::Uninitialized);
    quint32 seed = quint32(n) * 2654435761u + 1;
    for (char& byte : bytes) {
        // Each step is a linear congruential update, and only the top eight bits of the state
        // become the byte.
        seed = seed * 1103515245u + 12345u;
        byte = char(seed >> 24);
    }
    return bytes.toBase64();
}

// Folds a content line at 75 octets as writers do (a space opens each continuation).
void appendFolded(QByteArray& out, const QByteArray& line, const char* eol, int indent = 1)
{
    // A 200-octet line with indent 1 comes out as 75 octets, then a space and 74, then a space and
    // the last 51. After the first piece the width shrinks by the indent, so each physical line
    // stays at 75 octets.
    qsizetype at = 0;
    qsizetype width = 75;
    while (line.size() - at > width) {
        out.append(line.constData() + at, width);
        out.append(eol);
        out.append(QByteArray(indent, ' '));
        at += width;
        width = 75 - indent;
    }
    // The remainder always ends with eol, so callers never add their own line end after a folded
    // line.
    out.append(line.constData() + at, line.size() - at);
    out.append(eol);
}

// Quoted-printable as vCard 2.1 writers use it: soft line breaks at 76, line ends as =0D=0A.
QByteArray quotedPrintable(const QString& text)
{
    QByteArray out;
    int column = 0;
    // Works on UTF-8 bytes, so a non-ASCII letter becomes two or more escapes; ë, for example,
    // becomes =C3=AB.
    for (const char c : text.toUtf8()) {
        const auto byte = uchar(c);
        QByteArray piece;
        if (byte == '\n')
            piece = "=0D=0A";
        else if (byte < 32 || byte >= 127 || byte == '=' || byte == ';')
            piece = '=' + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
        else
            piece = QByteArray(1, c);
        // A soft break goes in before any piece that would take the line past 73 characters, so an
        // escape is never split across lines.
        if (column + piece.size() > 73) {
            out.append("=\r\n");
            column = 0;
        }
        out.append(piece);
        column += int(piece.size());
    }
    return out;
}

QString escaped(QString text)
{
    // Backslashes are doubled first. If this came later, it would also double the backslashes the
    // other replacements insert.
    return text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u',', QStringLiteral("\\,"))
        .replace(u';', QStringLiteral("\\;"))
        .replace(u'\n', QStringLiteral("\\n"));
}

// The n-th card in one of the three versions, with the fields of generated(n).
void appendVariedCard(QByteArray& out, int n)
{
    // The card version follows n % 3 (0 gives 2.1, 1 gives 3.0, 2 gives 4.0), and a photo follows
    // n % 5 == 0. So n = 0 is a 2.1 card with a photo, and n = 10 is a 3.0 card with one.
    const ContactRecord record = generated(n);
    // A missing column yields an empty string, which the optional lines below test for.
    const auto value = [&](const char* column) { return record.values.value(QLatin1String(column)).toString(); };
    const QDate birthday = record.values.value(ContactFields::Birthdate).toDate();
    const bool photo = n % 5 == 0;
    QByteArray card;
    if (n % 3 == 0) {  // 2.1, as older phones and mail programs write it
        const char* eol = "\r\n";
        card += "BEGIN:VCARD\r\nVERSION:2.1\r\n";
        // N holds the last name, the first name and three empty parts.
        const QString name = value("LastName") + u';' + value("FirstName") + QStringLiteral(";;;");
        card += "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + quotedPrintable(name) + eol;
        card += "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" +
                quotedPrintable(value("FirstName") + u' ' + value("LastName")) + eol;
        card += "ORG;CHARSET=UTF-8:" + value("CompanyName").toUtf8() + eol;
        if (!value("Title").isEmpty())
            card += "TITLE:" + value("Title").toUtf8() + eol;
        // 2.1 type parameters are bare words such as WORK and VOICE, without TYPE=.
        card += "TEL;WORK;VOICE:" + value("WorkPhone").toUtf8() + eol;
        if (!value("HomePhone").isEmpty())
            card += "TEL;HOME;VOICE:" + value("HomePhone").toUtf8() + eol;
        card += "TEL;CELL:" + value("MobilePhone").toUtf8() + eol;
        if (!value("FaxNumber").isEmpty())
            card += "TEL;WORK;FAX:" + value("FaxNumber").toUtf8() + eol;
        const QString address =
            QStringLiteral(";;%1;%2;%3;%4;%5")
                .arg(value("Address"), value("City"), value("StateOrProvince"), value("PostalCode"), value("Country"));
        card += "ADR;WORK;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + quotedPrintable(address) + eol;
        card += "EMAIL;PREF;INTERNET:" + value("EmailName").toUtf8() + eol;
        if (!value("Notes").isEmpty())
            card += "NOTE;ENCODING=QUOTED-PRINTABLE:" + quotedPrintable(value("Notes")) + eol;
        if (birthday.isValid())
            card += "BDAY:" + birthday.toString(QStringLiteral("yyyyMMdd")).toUtf8() + eol;
        card += "X-IRMC-LUID:" + QByteArray::number(n) + eol;
        if (photo) {
            // The photo is folded with two spaces of indent and followed by an extra line end, the
            // empty line that closes base64 in 2.1.
            appendFolded(card, "PHOTO;ENCODING=BASE64;TYPE=JPEG:" + photoBase64(n), eol, 2);
            card += eol;  // 2.1 ends base64 with an empty line
        }
        card += "END:VCARD\r\n";
    } else if (n % 3 == 1) {  // 3.0, as address books on phones and in the cloud write it
        // 3.0 cards alternate line ends: odd n (1, 7, ...) use CRLF, and even n (4, 10, ...) use
        // LF only.
        const char* eol = n % 2 ? "\r\n" : "\n";
        card += QByteArray("BEGIN:VCARD") + eol + "VERSION:3.0" + eol + "PRODID:-//Another Maker//Phone 17.0//EN" + eol;
        appendFolded(card, ("N:" + escaped(value("LastName")) + u';' + escaped(value("FirstName")) + ";;;").toUtf8(),
                     eol);
        appendFolded(card, ("FN:" + escaped(value("FirstName") + u' ' + value("LastName"))).toUtf8(), eol);
        appendFolded(card, ("ORG:" + escaped(value("CompanyName")) + ";Sales").toUtf8(), eol);
        if (!value("Title").isEmpty())
            card += "TITLE:" + escaped(value("Title")).toUtf8() + eol;
        // The item1 and item2 prefixes group each property with its X-AB label line.
        card += "item1.EMAIL;type=INTERNET;type=pref:" + value("EmailName").toUtf8() + eol;
        card += QByteArray("item1.X-ABLabel:_$!<Other>!$_") + eol;
        card += "TEL;type=CELL;type=VOICE;type=pref:" + value("MobilePhone").toUtf8() + eol;
        card += "TEL;type=WORK;type=VOICE:" + value("WorkPhone").toUtf8() + eol;
        if (!value("HomePhone").isEmpty())
            card += "TEL;type=HOME;type=VOICE:" + value("HomePhone").toUtf8() + eol;
        if (!value("FaxNumber").isEmpty())
            card += "TEL;type=WORK;type=FAX:" + value("FaxNumber").toUtf8() + eol;
        appendFolded(
            card,
            ("item2.ADR;type=WORK;type=pref:;;" + escaped(value("Address")) + u';' + escaped(value("City")) + u';' +
             escaped(value("StateOrProvince")) + u';' + value("PostalCode") + u';' + escaped(value("Country")))
                .toUtf8(),
            eol);
        card += QByteArray("item2.X-ABADR:de") + eol;
        if (!value("Notes").isEmpty())
            appendFolded(card, ("NOTE:" + escaped(value("Notes"))).toUtf8(), eol);
        if (birthday.isValid())
            card += "BDAY;value=date:" + birthday.toString(Qt::ISODate).toUtf8() + eol;
        // CATEGORIES carries the contact type plus a second category, separated by a comma.
        card += "CATEGORIES:" + record.contactType.toUtf8() + ",myContacts" + eol;
        if (photo)
            appendFolded(card, "PHOTO;ENCODING=b;TYPE=JPEG:" + photoBase64(n), eol);
        card += "REV:2024-01-01T10:00:00Z" + QByteArray(eol) + "END:VCARD" + eol;
    } else {  // 4.0
        const char* eol = "\r\n";
        card += "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:individual\r\n";
        // n is padded to twelve digits, so n = 2 ends in -000000000002 and each card gets its own
        // UID.
        card += "UID:urn:uuid:00000000-0000-4000-8000-" + QByteArray::number(n).rightJustified(12, '0') + eol;
        appendFolded(card, ("FN:" + escaped(value("FirstName") + u' ' + value("LastName"))).toUtf8(), eol);
        appendFolded(card, ("N:" + escaped(value("LastName")) + u';' + escaped(value("FirstName")) + ";;;").toUtf8(),
                     eol);
        appendFolded(card, ("ORG:" + escaped(value("CompanyName"))).toUtf8(), eol);
        if (!value("Title").isEmpty())
            card += "TITLE:" + escaped(value("Title")).toUtf8() + eol;
        // Work and mobile numbers are written as tel: URIs with VALUE=uri; the home number stays
        // plain text.
        card += "TEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:" + value("WorkPhone").toUtf8() + eol;
        card += "TEL;VALUE=uri;TYPE=cell:tel:" + value("MobilePhone").toUtf8() + eol;
        if (!value("HomePhone").isEmpty())
            card += "TEL;TYPE=home:" + value("HomePhone").toUtf8() + eol;
        card += "EMAIL;TYPE=work:" + value("EmailName").toUtf8() + eol;
        // The LABEL parameter carries the address in quotes, with line breaks written as \n, ahead
        // of the escaped structured address.
        appendFolded(card,
                     ("ADR;TYPE=work;LABEL=\"" + value("Address").replace(u'\n', QStringLiteral("\\n")) + "\":;;" +
                      escaped(value("Address")) + u';' + escaped(value("City")) + u';' +
                      escaped(value("StateOrProvince")) + u';' + value("PostalCode") + u';' + escaped(value("Country")))
                         .toUtf8(),
                     eol);
        if (!value("Notes").isEmpty())
            appendFolded(card, ("NOTE;LANGUAGE=en:" + escaped(value("Notes"))).toUtf8(), eol);
        if (birthday.isValid())
            card += "BDAY:" + birthday.toString(QStringLiteral("yyyyMMdd")).toUtf8() + eol;
        card += "CATEGORIES:" + record.contactType.toUtf8() + eol;
        // RELATED uses VALUE=text with a name built from n.
        card += "RELATED;TYPE=spouse;VALUE=text:Sam" + QByteArray::number(n) + eol;
        if (photo)
            appendFolded(card, "PHOTO:data:image/jpeg;base64," + photoBase64(n), eol);
        card += "END:VCARD\r\n";
    }
    out += card;
}

// Creates an empty database file in the temporary folder and returns its path. Each round uses its
// own name, so no measurement sees another's rows.
QString freshDatabase(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.path() + u'/' + name;
    Schema::CreateDatabase(path, false);
    return path;
}

// Opens with the program's connection string. The shared pointer keeps the connection alive while
// the exporter and the importer use it.
ConnectionPtr open(const QString& path)
{
    auto connection = std::make_shared<Connection>();
    connection->open(Access1::BuildConnectionString(path));
    return connection;
}

// Holds both times, so the wall and processor figures can be minimised and printed separately.
struct Figure {
    double wallMs = 0;
    double cpuMs = 0;
};

// Times `f` by the wall clock and by processor time.
template <typename F>
Figure measure(F&& f)
{
    // Both clocks start immediately before f and are read immediately after it, so anything done
    // inside f is counted.
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuMs();
    f();
    return {timer.nsecsElapsed() / 1e6, cpuMs() - cpu};
}

// The cheapest way to store the same rows: values already in UTF-8, one prepared INSERT, one
// transaction, on a connection with the program's settings.
Figure rawInserts(const QString& path, const QList<ContactRecord>& records)
{
    // ContactTypeID is appended as the last column and bound separately from the record's field
    // values.
    const QStringList columns = ContactFields::columns() + QStringList{"ContactTypeID"};
    QList<QList<QByteArray>> rows;
    rows.reserve(records.size());
    // Values are converted to UTF-8 before timing starts, with dates as ISO text, so the timed
    // part is only binding and stepping.
    for (const ContactRecord& record : records) {
        QList<QByteArray> row;
        for (const QString& column : ContactFields::columns()) {
            const QVariant value = record.values.value(column);
            row.append(value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate).toUtf8()
                                                          : value.toString().toUtf8());
        }
        rows.append(row);
    }
    ConnectionPtr connection = open(path);
    // The five contact types are inserted before the rows that refer to them by id.
    connection->executeNative(
        QStringLiteral("INSERT INTO \"Contact Types\" (ContactType) VALUES ('Customers'), "
                       "('Suppliers'), ('Friends'), ('Family'), ('Press')"));
    // The raw side alone reaches past the data layer, to the file's own handle.
    sqlite3* db = dynamic_cast<SqliteBackend&>(connection->backend()).handle();
    QStringList marks;
    // One ? per column, ContactTypeID included.
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    const QByteArray sql =
        QStringLiteral("INSERT INTO Contacts (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u',')).toUtf8();

    return measure([&] {
        // All rows go into one transaction, committed once at the end.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QList<QByteArray>& row = rows[r];
            for (int c = 0; c < row.size(); ++c) {
                // Empty values bind as NULL. The others use SQLITE_STATIC, which holds because
                // rows outlives the statement. SQLite numbers parameters from 1, hence c + 1.
                if (row[c].isEmpty())
                    sqlite3_bind_null(statement, c + 1);
                else
                    sqlite3_bind_text(statement, c + 1, row[c].constData(), int(row[c].size()), SQLITE_STATIC);
            }
            // The last parameter is ContactTypeID, cycling through 1 to 5; row 7, for example,
            // gets 3.
            sqlite3_bind_int64(statement, int(row.size()) + 1, 1 + r % 5);
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    });
}

// Builds count cards in memory and writes them to a file. It then times reading, importing, raw
// inserting, exporting and re-importing, and prints one block of figures.
void run(int count)
{
    QTemporaryDir dir;
    QByteArray cards;
    for (int n = 0; n < count; ++n)
        appendVariedCard(cards, n);
    const QString file = dir.filePath(QStringLiteral("varied.vcf"));
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(cards);
    }

    // The rows the import stores, as the raw side stores them.
    QList<ContactRecord> records;
    // Parsing is timed apart from the import, and the records it produces are what the raw side
    // inserts.
    const Figure read = measure([&] {
        ImportWarnings warnings;
        records = VCardReader(cards).readAll(warnings);
    });
    // Timing the line reader alone shows how much of reading is spent just stepping through
    // content lines.
    const Figure lines = measure([&] {
        VCardLineReader reader(cards);
        VCardLine line;
        while (reader.next(line)) {
        }
    });

    // Program and raw side take turns, each on a fresh database; the better of two rounds each.
    Figure raw{1e300, 1e300}, import{1e300, 1e300};
    ImportSummary summary;
    ConnectionPtr connection;
    for (int round = 0; round < 2; ++round) {
        const Figure rawRound = rawInserts(freshDatabase(dir, QStringLiteral("raw%1.mdb").arg(round)), records);
        raw = {std::min(raw.wallMs, rawRound.wallMs), std::min(raw.cpuMs, rawRound.cpuMs)};
        const QString folder = dir.filePath(QStringLiteral("program%1").arg(round));
        QDir().mkpath(folder);
        // The import job receives only the file. So the fresh Contacts.mdb is created in this
        // round's folder, and the program folder is pointed there, before the job runs.
        freshDatabase(dir, QStringLiteral("program%1/Contacts.mdb").arg(round));
        Access1::setProgramFolder(folder);
        JobProgress progress;
        const Figure importRound = measure([&] {
            ImportJob job = ImportJob::vCards(file);
            summary = job.run(progress);
        });
        import = {std::min(import.wallMs, importRound.wallMs), std::min(import.cpuMs, importRound.cpuMs)};
        // After the loop, connection refers to the second round's database, which the exports
        // read.
        connection = open(folder + QStringLiteral("/Contacts.mdb"));
    }

    ContactExporter exporter(*connection);
    std::optional<int> written;
    const QString vcf = dir.path() + QStringLiteral("/all.vcf");
    const Figure exportVCard = measure([&] {
        // The progress callback always returns true. If the export returns no count, written stays
        // empty and is printed as -1.
        written =
            exporter.exportTo(vcf, ContactExporter::Format::VCard, std::nullopt, [](qint64, qint64) { return true; });
    });
    const Figure exportCsv =
        measure([&] { exporter.exportTo(dir.path() + QStringLiteral("/all.csv"), ContactExporter::Format::Csv); });

    // The CSV goes into yet another fresh database, with the column mapping guessed from the CSV's
    // own header names.
    ConnectionPtr csvTarget = open(freshDatabase(dir, QStringLiteral("csv.mdb")));
    ImportSummary csvSummary;
    const Figure importCsv = measure([&] {
        CsvSource csv = CsvSource::fromFile(dir.path() + QStringLiteral("/all.csv"));
        csvSummary = ContactImporter(*csvTarget).importTable(csv, FieldMapping::guess(csv.columnNames()));
    });

    std::printf("%d contacts, %.1f MB of varied vCards (2.1, 3.0, 4.0; a fifth with photos) (wall ms / processor ms)\n",
                count, cards.size() / 1e6);
    std::printf("  import vCards        %9.1f / %9.1f   (%d stored, %d warnings)\n", import.wallMs, import.cpuMs,
                summary.imported, int(summary.warnings.size()));
    std::printf("  of which reading     %9.1f / %9.1f   (the line reader alone %.1f / %.1f)\n", read.wallMs, read.cpuMs,
                lines.wallMs, lines.cpuMs);
    // A ratio above 1 means the import took longer than the raw inserts.
    std::printf("  raw prepared INSERTs %9.1f / %9.1f   ratio import/raw %.2f wall, %.2f processor\n", raw.wallMs,
                raw.cpuMs, import.wallMs / raw.wallMs, import.cpuMs / raw.cpuMs);
    std::printf("  export to vCard      %9.1f / %9.1f   (%d written, %.1f MB)\n", exportVCard.wallMs, exportVCard.cpuMs,
                written.value_or(-1), QFile(vcf).size() / 1e6);
    std::printf("  export to CSV        %9.1f / %9.1f\n", exportCsv.wallMs, exportCsv.cpuMs);
    std::printf("  import that CSV      %9.1f / %9.1f   (%d stored)\n", importCsv.wallMs, importCsv.cpuMs,
                csvSummary.imported);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Each argument is read as a size. A non-number reads as 0 and is skipped below, so the
    // arguments 5000 and x run only 5,000.
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    // With no sizes given, the run uses 10,000 and 100,000.
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    for (int size : sizes) {
        if (size > 0)
            run(size);
    }
    return 0;
}
