// Importing generated vCards into an empty database against the same rows as plain prepared
// INSERTs through the SQLite C API in one transaction (same run, same schema and settings), and
// exporting every contact to vCard. Sizes from the command line (default 10,000 and 100,000).

#include "data/Connection.h"
#include "database/Access1.h"
#include "database/Schema.h"
#include "formats/ContactExporter.h"
#include "formats/ContactFields.h"
#include "formats/ContactImporter.h"
#include "formats/FieldMapping.h"
#include "formats/csv/CsvSource.h"
#include "formats/vcard/VCardLineReader.h"
#include "formats/vcard/VCardReader.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

// Processor time of this process: on a shared, loaded machine the wall clock also counts waiting.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

const QStringList kFirst = {"Ann", "Bob",  QStringLiteral("Zoë"),     "Liam",   QStringLiteral("Søren"),
                            "Mia", "Noah", QStringLiteral("Дмитрий"), "Olivia", QStringLiteral("陳")};
const QStringList kLast = {"Lee",      "Smith",  QStringLiteral("Müller"), "Garcia", "O'Brien",
                           "Kowalski", "Nguyen", QStringLiteral("Иванов"), "Brown",  QStringLiteral("山田")};
const QStringList kTypes = {"Customers", "Suppliers", "Friends", "Family", "Press"};

// The n-th generated contact: most fields filled, some left empty, a few multi-line.
ContactRecord generated(int n)
{
    ContactRecord record;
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
    if (n % 3)
        record.values.insert(ContactFields::Birthdate, QDate(1950 + n % 50, 1 + n % 12, 1 + n % 28));
    record.contactType = kTypes[n % kTypes.size()];
    return record;
}

QString freshDatabase(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.path() + u'/' + name;
    Schema::CreateDatabase(path, false);
    return path;
}

ConnectionPtr open(const QString& path)
{
    auto connection = std::make_shared<Connection>();
    connection->open(Access1::BuildConnectionString(path));
    return connection;
}

struct Figure {
    double wallMs = 0;
    double cpuMs = 0;
};

// Times `f` by the wall clock and by processor time.
template <typename F>
Figure measure(F&& f)
{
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
    const QStringList columns = ContactFields::columns() + QStringList{"ContactTypeID"};
    QList<QList<QByteArray>> rows;
    rows.reserve(records.size());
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
    connection->executeNative(
        QStringLiteral("INSERT INTO \"Contact Types\" (ContactType) VALUES ('Customers'), "
                       "('Suppliers'), ('Friends'), ('Family'), ('Press')"));
    auto* db = static_cast<sqlite3*>(connection->sqliteHandle());
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    const QByteArray sql =
        QStringLiteral("INSERT INTO Contacts (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u',')).toUtf8();

    return measure([&] {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QList<QByteArray>& row = rows[r];
            for (int c = 0; c < row.size(); ++c) {
                if (row[c].isEmpty())
                    sqlite3_bind_null(statement, c + 1);
                else
                    sqlite3_bind_text(statement, c + 1, row[c].constData(), int(row[c].size()), SQLITE_STATIC);
            }
            sqlite3_bind_int64(statement, int(row.size()) + 1, 1 + r % 5);
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    });
}

void run(int count)
{
    QTemporaryDir dir;
    QList<ContactRecord> records;
    records.reserve(count);
    QByteArray cards;
    for (int n = 0; n < count; ++n) {
        records.append(generated(n));
        ContactExporter::appendVCard(cards, records.last());
    }
    // Cards as other programs write them, not as Telvarin does: no PRODID of ours.
    cards.replace("PRODID:-//Quillmere//Telvarin//EN\r\n", "");

    const Figure raw = rawInserts(freshDatabase(dir, QStringLiteral("raw.mdb")), records);

    const Figure read = measure([&] {
        ImportWarnings warnings;
        VCardReader(cards).readAll(warnings);
    });

    const Figure lines = measure([&] {
        VCardLineReader reader(cards);
        VCardLine line;
        while (reader.next(line)) {
        }
    });

    ConnectionPtr connection = open(freshDatabase(dir, QStringLiteral("import.mdb")));
    ImportSummary summary;
    qint64 progressCalls = 0;
    const Figure import = measure([&] {
        summary = ContactImporter(*connection).importVCards(cards, false, [&](qint64, qint64) {
            ++progressCalls;
            return true;
        });
    });

    ContactExporter exporter(*connection);
    std::optional<int> written;
    const QString vcf = dir.path() + QStringLiteral("/all.vcf");
    const Figure exportVCard = measure([&] {
        written =
            exporter.exportTo(vcf, ContactExporter::Format::VCard, std::nullopt, [](qint64, qint64) { return true; });
    });
    const Figure exportCsv =
        measure([&] { exporter.exportTo(dir.path() + QStringLiteral("/all.csv"), ContactExporter::Format::Csv); });

    ConnectionPtr csvTarget = open(freshDatabase(dir, QStringLiteral("csv.mdb")));
    ImportSummary csvSummary;
    const Figure importCsv = measure([&] {
        CsvSource csv = CsvSource::fromFile(dir.path() + QStringLiteral("/all.csv"));
        csvSummary = ContactImporter(*csvTarget).importTable(csv, FieldMapping::guess(csv.columnNames()));
    });

    std::printf("%d contacts, %.1f MB of vCards (wall ms / processor ms)\n", count, cards.size() / 1e6);
    std::printf("  import vCards        %9.1f / %9.1f   (%d stored, %lld progress calls)\n", import.wallMs,
                import.cpuMs, summary.imported, progressCalls);
    std::printf("  of which reading     %9.1f / %9.1f   (the line reader alone %.1f / %.1f)\n", read.wallMs, read.cpuMs,
                lines.wallMs, lines.cpuMs);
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
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    for (int size : sizes) {
        if (size > 0)
            run(size);
    }
    return 0;
}
