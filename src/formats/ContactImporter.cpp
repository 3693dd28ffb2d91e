#include "ContactImporter.h"

#include "ContactFields.h"
#include "FormatError.h"
#include "data/Connection.h"
#include "data/JetSql.h"
#include "database/ContactUids.h"
#include "formats/vcard/VCardReader.h"

#include <QCoreApplication>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

// How often a whole import reports progress (and can be cancelled): often enough for a smooth bar,
// rarely enough to cost nothing.
constexpr int kProgressEvery = 250;

const QStringList kPhoneColumns = {QStringLiteral("WorkPhone"), QStringLiteral("HomePhone"),
                                   QStringLiteral("MobilePhone"), QStringLiteral("FaxNumber")};

// The duplicate check keeps, per contact, 64-bit hashes of the folded name, the folded e-mail
// address and the phones' digits instead of the texts: a hundred thousand contacts then cost a few
// megabytes and no allocation each. Two different texts with equal hashes are as likely as not to
// happen in the lifetime of the universe, and both the name and an e-mail or phone must agree.
constexpr quint64 kFnvOffset = 14695981039346656037ull;
constexpr quint64 kFnvPrime = 1099511628211ull;

quint64 mix(quint64 hash, char16_t unit)
{
    hash = (hash ^ (unit & 0xFF)) * kFnvPrime;
    return (hash ^ (unit >> 8)) * kFnvPrime;
}

// Surrounding blanks and letter case ignored; 0 for an empty text.
quint64 foldedHash(QStringView text, quint64 hash = kFnvOffset)
{
    text = text.trimmed();
    if (text.isEmpty())
        return 0;
    for (QChar c : text)
        hash = mix(hash, c.toCaseFolded().unicode());
    return hash;
}

// A phone number compared by its digits: "(555) 010-0200" is "555-010-0200". Fewer than three
// digits compare as nothing (an extension, a typo); 0 then.
quint64 digitsHash(QStringView phone)
{
    quint64 hash = kFnvOffset;
    int digits = 0;
    for (QChar c : phone) {
        if (c.isDigit()) {
            hash = mix(hash, c.unicode());
            ++digits;
        }
    }
    return digits >= 3 ? hash : 0;
}

quint64 nameHash(QStringView first, QStringView last)
{
    return mix(foldedHash(last, mix(foldedHash(first), 0x1F)), 0x1F);
}

struct Known {
    quint64 email = 0;
    std::array<quint64, 4> phones{};
    qsizetype next = -1;  // the next known contact of the same name

    bool matches(const Known& other) const
    {
        if (email != 0 && email == other.email)
            return true;
        for (quint64 phone : phones)
            if (phone != 0)
                for (quint64 otherPhone : other.phones)
                    if (phone == otherPhone)
                        return true;
        return false;
    }
};

Known knownOf(QStringView email, const std::array<QStringView, 4>& phones)
{
    Known known;
    known.email = foldedHash(email);
    for (size_t i = 0; i < phones.size(); ++i)
        known.phones[i] = digitsHash(phones[i]);
    return known;
}

// Every compared field of a contact in one hash: texts trimmed and letter case ignored, dates as
// ISO text, the contact type by its name.
quint64 recordHash(const std::vector<QStringView>& values)
{
    quint64 hash = kFnvOffset;
    for (QStringView value : values)
        hash ^= foldedHash(value) + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash;
}

QString comparable(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    return value.toString();
}

// A cell of the current row as text: dates come as ISO text from every store; null is empty.
QString textOf(const RowCursor& row, int column)
{
    RowCursor::CellType type;
    const QByteArrayView bytes = row.cell(column, &type);
    return type == RowCursor::CellType::Null ? QString() : QString::fromUtf8(bytes);
}

}  // namespace

struct ContactImporter::State {
    QStringList columns;                   // the Contacts columns written, ContactTypeID last
    QHash<quint64, qsizetype> firstKnown;  // name hash → the last entry of that name in `known`
    std::vector<Known> known;
    QSet<quint64> wholeContacts;  // recordHash of every contact there before the import
    QStringList compared;         // the fields recordHash covers

    void remember(quint64 name, Known entry)
    {
        auto head = firstKnown.find(name);
        entry.next = head == firstKnown.end() ? -1 : *head;
        known.push_back(entry);
        firstKnown.insert(name, qsizetype(known.size()) - 1);
    }

    QHash<QString, qint64> types;  // case-folded name → key
    std::unique_ptr<Statement> insert;
    std::unique_ptr<Statement> keepUid;  // keeps the file's UID of the contact just inserted
    bool keepUids = false;
    std::vector<QByteArray> buffers;     // per column, the UTF-8 text bound for the row being stored
    QHash<QString, int> columnIndex;     // column name → position in `columns`
    std::vector<const QVariant*> cells;  // the row being stored, by position; null: no value
    int firstName = 0, lastName = 0, email = 0;
    std::array<int, 4> phones{};
    QStringEncoder encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    ImportSummary summary;
};

ContactImporter::ContactImporter(Connection& connection) : m_connection(connection) {}

ContactImporter::~ContactImporter()
{
    if (m_active) {
        try {
            cancel();
        } catch (...) {
            // Closing the connection rolls back what is left.
        }
    }
}

void ContactImporter::begin()
{
    if (m_active)
        throw DataError(
            DataErrors::Store,
            QCoreApplication::translate("ContactImporter", "An import is already under way on this connection."));
    if (!m_connection.isOpen())
        throw DataError(DataErrors::NotOpen,
                        QCoreApplication::translate("ContactImporter", "The connection to the database is closed."));
    m_state = std::make_unique<State>();
    State& state = *m_state;
    // The write lock now: another connection cannot slip in between the reading of the existing
    // contacts and the writing of the new ones.
    m_connection.beginTransaction();
    m_active = true;

    try {
        // Only what was there before the import is compared: two contacts of one file are both stored.
        state.compared = m_comparedFields.isEmpty() ? ContactFields::all() : m_comparedFields;
        QStringList selected;
        for (const QString& field : state.compared)
            selected.append(field == ContactFields::ContactType ? QStringLiteral("t.ContactType")
                                                                : QStringLiteral("c.") + field);
        const std::unique_ptr<Statement> existing = m_connection.prepare(
            QStringLiteral("SELECT c.FirstName, c.LastName, c.EmailName, c.WorkPhone, c.HomePhone, c.MobilePhone, "
                           "c.FaxNumber, %1 FROM Contacts AS c LEFT JOIN [Contact Types] AS t ON t.ContactTypeID = "
                           "c.ContactTypeID")
                .arg(selected.join(QStringLiteral(", "))));
        std::vector<QString> texts(size_t(state.compared.size()));
        std::vector<QStringView> views(texts.size());
        while (existing->next()) {
            Known known = knownOf(textOf(*existing, 2), {textOf(*existing, 3), textOf(*existing, 4),
                                                         textOf(*existing, 5), textOf(*existing, 6)});
            state.remember(nameHash(textOf(*existing, 0), textOf(*existing, 1)), known);
            for (size_t i = 0; i < texts.size(); ++i) {
                texts[i] = textOf(*existing, int(i) + 7);
                views[i] = texts[i];
            }
            state.wholeContacts.insert(recordHash(views));
        }
        const std::unique_ptr<Statement> types = m_connection.prepare(
            QStringLiteral("SELECT ContactTypeID, ContactType FROM [Contact Types] ORDER BY ContactTypeID"));
        while (types->next()) {
            const QString name = textOf(*types, 1).trimmed().toCaseFolded();
            if (!name.isEmpty() && !state.types.contains(name))
                state.types.insert(name, types->integer(0));
        }

        state.columns = ContactFields::columns();
        for (int i = 0; i < state.columns.size(); ++i)
            state.columnIndex.insert(state.columns[i], i);
        state.cells.resize(size_t(state.columns.size()));
        state.firstName = state.columnIndex.value(QStringLiteral("FirstName"));
        state.lastName = state.columnIndex.value(QStringLiteral("LastName"));
        state.email = state.columnIndex.value(QStringLiteral("EmailName"));
        for (size_t i = 0; i < state.phones.size(); ++i)
            state.phones[i] = state.columnIndex.value(kPhoneColumns[qsizetype(i)]);
        state.columns.append(QStringLiteral("ContactTypeID"));
        QStringList marks;
        for (qsizetype i = 0; i < state.columns.size(); ++i)
            marks.append(QStringLiteral("?"));
        state.insert =
            m_connection.prepare(QStringLiteral("INSERT INTO Contacts (%1) VALUES (%2)")
                                     .arg(state.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        state.buffers.resize(size_t(state.columns.size()));
        state.keepUids = ContactUids::Present(m_connection);
        if (state.keepUids)
            state.keepUid = m_connection.prepare(ContactUids::KeepImportedStatement(m_connection.isServer()));
    } catch (...) {
        cancel();
        throw;
    }
}

bool ContactImporter::add(const ContactRecord& record)
{
    if (!m_active)
        throw DataError(DataErrors::NotOpen, QCoreApplication::translate("ContactImporter", "No import has begun."));
    State& state = *m_state;
    // The record's values by column position, found with one lookup each.
    std::fill(state.cells.begin(), state.cells.end(), nullptr);
    for (auto it = record.values.cbegin(); it != record.values.cend(); ++it) {
        const int column = state.columnIndex.value(it.key(), -1);
        if (column >= 0 && !it->isNull())
            state.cells[size_t(column)] = &*it;
    }
    // A card or row with nothing Telvarin keeps would only be a nameless line in the list.
    if (record.contactType.trimmed().isEmpty() &&
        std::all_of(state.cells.begin(), state.cells.end(), [](const QVariant* cell) {
            return !cell || (cell->typeId() == QMetaType::QString && cell->toString().trimmed().isEmpty());
        })) {
        state.summary.warnings.append(
            {record.line,
             QCoreApplication::translate("ContactImporter", "nothing here goes to a Telvarin field; left out.")});
        return false;
    }
    auto text = [&state](int column) -> QStringView {
        const QVariant* cell = state.cells[size_t(column)];
        if (!cell || cell->typeId() != QMetaType::QString)
            return {};
        return *static_cast<const QString*>(cell->constData());
    };
    const quint64 name = nameHash(text(state.firstName), text(state.lastName));
    const Known known = knownOf(text(state.email), {text(state.phones[0]), text(state.phones[1]), text(state.phones[2]),
                                                    text(state.phones[3])});
    if (!m_importDuplicates) {
        bool duplicate = false;
        for (qsizetype i = state.firstKnown.value(name, -1); i >= 0 && !duplicate; i = state.known[size_t(i)].next)
            duplicate = known.matches(state.known[size_t(i)]);
        if (!duplicate && !state.wholeContacts.isEmpty()) {
            // A contact whose every compared field equals one already there is that contact.
            std::vector<QString> texts;
            std::vector<QStringView> views;
            texts.reserve(size_t(state.compared.size()));
            for (const QString& field : state.compared)
                texts.push_back(field == ContactFields::ContactType ? record.contactType
                                                                    : comparable(record.values.value(field)));
            views.assign(texts.cbegin(), texts.cend());
            duplicate = state.wholeContacts.contains(recordHash(views));
        }
        if (duplicate) {
            ++state.summary.skippedDuplicates;
            return false;
        }
    }

    if (m_dryRun) {
        ++state.summary.imported;
        return true;
    }

    QVariant typeId;
    const QString typeName = record.contactType.trimmed();
    if (!typeName.isEmpty()) {
        const QString folded = typeName.toCaseFolded();
        auto found = state.types.constFind(folded);
        if (found == state.types.constEnd()) {
            const qint64 id =
                m_connection.backend().insertRow(JetSql::quoteName(QStringLiteral("Contact Types")),
                                                 {JetSql::quoteName(QStringLiteral("ContactType"))}, {typeName});
            found = state.types.insert(folded, id);
            state.summary.contactTypeIds.append(id);
            state.summary.notes.append(
                QCoreApplication::translate("ContactImporter", "The contact type \"%1\" was created.").arg(typeName));
        }
        typeId = *found;
    }

    const int count = int(state.columns.size());
    Statement& insert = *state.insert;
    insert.reset();
    for (int i = 0; i < count - 1; ++i) {
        const QVariant* found = state.cells[size_t(i)];
        if (!found) {
            insert.bindNull(i);
            continue;
        }
        // Text goes to the store as UTF-8 from a buffer kept per column: Qt's conversion is quicker
        // than the store's own from UTF-16, and the buffers are not made anew per row.
        QByteArray& buffer = state.buffers[i];
        if (found->typeId() == QMetaType::QString) {
            const QString& text = *static_cast<const QString*>(found->constData());
            if (text.isEmpty()) {
                insert.bindNull(i);
                continue;
            }
            buffer.resize(state.encoder.requiredSpace(text.size()));
            char* end = state.encoder.appendToBuffer(buffer.data(), text);
            insert.bindText(i, QByteArrayView(buffer.constData(), end - buffer.constData()));
        } else if (found->typeId() == QMetaType::QDate) {
            const QDate date = found->toDate();
            buffer = QByteArray::number(date.year()).rightJustified(4, '0') + '-' +
                     QByteArray::number(date.month()).rightJustified(2, '0') + '-' +
                     QByteArray::number(date.day()).rightJustified(2, '0');
            insert.bindText(i, buffer);
        } else {
            insert.bind(i, *found);
        }
    }
    insert.bind(count - 1, typeId);
    insert.execute();
    state.summary.contactIds.append(insert.lastInsertKey());
    if (state.keepUids && !record.uid.isEmpty()) {
        state.keepUid->reset();
        state.keepUid->bind(0, record.uid);
        state.keepUid->execute();
    }
    ++state.summary.imported;
    return true;
}

ImportSummary ContactImporter::finish()
{
    if (!m_active)
        throw DataError(DataErrors::NotOpen, QCoreApplication::translate("ContactImporter", "No import has begun."));
    State& state = *m_state;
    if (m_dryRun) {
        ImportSummary summary = std::move(state.summary);
        cancel();
        m_state.reset();
        return summary;
    }
    state.insert.reset();
    state.keepUid.reset();
    try {
        m_connection.commitTransaction();
    } catch (...) {
        cancel();
        throw;
    }
    m_active = false;
    ImportSummary summary = std::move(state.summary);
    m_state.reset();
    return summary;
}

void ContactImporter::cancel()
{
    if (!m_active)
        return;
    m_active = false;
    State& state = *m_state;
    state.insert.reset();
    state.keepUid.reset();
    // The transaction may be gone already when a failed COMMIT rolled it back.
    m_connection.rollbackTransaction();
}

namespace {

// Runs a whole import: begin, the caller's loop, finish; cancel and rethrow on any failure.
template <typename Loop>
ImportSummary runImport(ContactImporter& importer, ImportSummary& extra, Loop&& loop)
{
    importer.begin();
    bool completed = false;
    try {
        completed = loop();
    } catch (const ReadCancelled&) {
        completed = false;  // Cancel inside one long card or row
    } catch (...) {
        importer.cancel();
        throw;
    }
    ImportSummary summary;
    if (completed) {
        summary = importer.finish();
    } else {
        importer.cancel();
        summary.cancelled = true;
    }
    summary.warnings = extra.warnings + summary.warnings;
    std::stable_sort(summary.warnings.begin(), summary.warnings.end(),
                     [](const ImportWarning& a, const ImportWarning& b) { return a.line < b.line; });
    summary.notes = extra.notes + summary.notes;
    return summary;
}

}  // namespace

ImportSummary ContactImporter::importRecords(const QList<ContactRecord>& records, const ProgressCallback& progress)
{
    ImportSummary extra;
    return runImport(*this, extra, [&] {
        const qint64 total = records.size();
        for (qint64 done = 0; done < total; ++done) {
            if (progress && done % kProgressEvery == 0 && !progress(done, total))
                return false;
            add(records[done]);
        }
        return !progress || progress(total, total);
    });
}

ImportSummary ContactImporter::importVCards(const QByteArray& data, bool goodCardsOnly,
                                            const ProgressCallback& progress)
{
    VCardReader reader(data);
    return importVCards(reader, goodCardsOnly, progress);
}

ImportSummary ContactImporter::importVCards(VCardReader& reader, bool goodCardsOnly, const ProgressCallback& progress)
{
    ImportSummary extra;
    reader.setProgress(progress);
    return runImport(*this, extra, [&] {
        ContactRecord record;
        int cards = 0;
        int leftOut = 0;
        for (;;) {
            if (progress && cards % kProgressEvery == 0 && !progress(reader.progressDone(), reader.progressTotal()))
                return false;
            try {
                if (!reader.next(record, extra.warnings))
                    break;
            } catch (const FormatError& error) {
                if (!goodCardsOnly || error.wholeFile())  // a fault of the whole file leaves no good cards
                    throw;
                ++leftOut;
                extra.warnings.append(
                    {error.line(),
                     error.message() + QCoreApplication::translate("ContactImporter", " The card was left out.")});
                continue;
            }
            ++cards;
            add(record);
        }
        if (leftOut > 0)
            extra.notes.append(
                leftOut == 1
                    ? QCoreApplication::translate("ContactImporter", "1 card could not be read and was left out.")
                    : QCoreApplication::translate("ContactImporter", "%n cards could not be read and were left out.",
                                                  nullptr, int(leftOut)));
        const VCardReader::Tally& tally = reader.tally();
        if (tally.toNotes > 0)
            extra.notes.append(QCoreApplication::translate(
                "ContactImporter", "%n value(s) without a field of their own were put in Notes (see the warnings).",
                nullptr, int(tally.toNotes)));
        if (tally.leftOut > 0)
            extra.notes.append(QCoreApplication::translate(
                "ContactImporter",
                "%n value(s) Telvarin has no place for, such as pictures, were left out (see the warnings).", nullptr,
                int(tally.leftOut)));
        return !progress || progress(reader.progressTotal(), reader.progressTotal());
    });
}

ImportSummary ContactImporter::importTable(TableSource& source, const FieldMapping& mapping,
                                           const ProgressCallback& progress)
{
    if (std::all_of(mapping.fields().cbegin(), mapping.fields().cend(), [](const QString& f) { return f.isEmpty(); }))
        throw FormatError(
            0, QCoreApplication::translate("ContactImporter",
                                           "No column of the file goes to a Telvarin field: there is nothing to "
                                           "import."));
    ImportSummary extra;
    source.rewind();
    // A table compares the fields its mapping fills: the others are empty in every contact it adds.
    const QStringList callerCompared = m_comparedFields;
    if (m_comparedFields.isEmpty()) {
        for (const QString& field : mapping.fields()) {
            // A phone placed by its type may go to any phone field, or to Notes.
            const QStringList fields = field == ContactFields::PhoneByType
                                           ? kPhoneColumns + QStringList{QStringLiteral("Notes")}
                                           : QStringList{field};
            for (const QString& one : fields)
                if (!one.isEmpty() && !m_comparedFields.contains(one))
                    m_comparedFields.append(one);
        }
    }
    struct Restore {
        QStringList& fields;
        QStringList saved;
        ~Restore() { fields = saved; }
    } restore{m_comparedFields, callerCompared};
    return runImport(*this, extra, [&] {
        QVariantList row;
        int line = 0;
        for (qint64 rows = 0;; ++rows) {
            if (progress && rows % kProgressEvery == 0 && !progress(source.progressDone(), source.progressTotal()))
                return false;
            if (!source.next(row, line))
                break;
            add(mapping.record(row, line, extra.warnings));
        }
        extra.notes = source.notes();
        for (const QString& warning : source.warnings())
            extra.warnings.append({0, warning});
        return !progress || progress(source.progressTotal(), source.progressTotal());
    });
}
