#include "ContactImporter.h"

#include "ContactFields.h"
#include "FormatError.h"
#include "VCardReader.h"
#include "data/Connection.h"
#include "data/NativeStatement.h"

#include <sqlite3.h>
#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <optional>

namespace {

// How often a whole import reports progress (and can be cancelled): often enough for a smooth bar,
// rarely enough to cost nothing.
constexpr int kProgressEvery = 250;

const QStringList kPhoneColumns = {QStringLiteral("WorkPhone"), QStringLiteral("HomePhone"),
                                   QStringLiteral("MobilePhone"), QStringLiteral("FaxNumber")};

QString nameKey(const QString& first, const QString& last)
{
    return first.trimmed().toCaseFolded() + QChar(0x1F) + last.trimmed().toCaseFolded();
}

// A phone number compared by its digits: "(555) 010-0200" is "555-010-0200". Fewer than three
// digits compare as nothing (an extension, a typo).
QString phoneDigits(const QString& phone)
{
    QString digits;
    for (QChar c : phone)
        if (c.isDigit())
            digits.append(c);
    return digits.size() >= 3 ? digits : QString();
}

struct Known {
    QString email;  // case-folded, trimmed
    std::array<QString, 4> phones;

    bool matches(const Known& other) const
    {
        if (!email.isEmpty() && email == other.email)
            return true;
        for (const QString& phone : phones)
            if (!phone.isEmpty())
                for (const QString& otherPhone : other.phones)
                    if (phone == otherPhone)
                        return true;
        return false;
    }
};

Known knownOf(const QString& email, const std::array<QString, 4>& phones)
{
    Known known;
    known.email = email.trimmed().toCaseFolded();
    for (size_t i = 0; i < phones.size(); ++i)
        known.phones[i] = phoneDigits(phones[i]);
    return known;
}

DataError queryError(const QSqlQuery& query)
{
    return DataError(DataErrors::Store, query.lastError().databaseText().isEmpty() ? query.lastError().text()
                                                                                   : query.lastError().databaseText());
}

}  // namespace

struct ContactImporter::State {
    QStringList columns;  // the Contacts columns written, ContactTypeID last
    QHash<QString, QList<Known>> known;
    QHash<QString, qint64> types;  // case-folded name → key
    std::optional<NativeStatement> nativeInsert;
    std::optional<QSqlQuery> insert;
    bool native = false;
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
        throw DataError(DataErrors::Store, QStringLiteral("An import is already under way on this connection."));
    if (!m_connection.isOpen())
        throw DataError(DataErrors::NotOpen, QStringLiteral("The connection to the database is closed."));
    m_state = std::make_unique<State>();
    State& state = *m_state;
    state.native = m_connection.sqliteHandle() != nullptr;
    // IMMEDIATE takes the write lock now: another connection cannot slip in between the reading of
    // the existing contacts and the writing of the new ones.
    if (state.native)
        m_connection.executeNative(QStringLiteral("BEGIN IMMEDIATE"));
    else if (!m_connection.database().transaction())
        throw DataError(DataErrors::Store, m_connection.database().lastError().text());
    m_active = true;

    try {
        QSqlQuery existing(m_connection.database());
        existing.setForwardOnly(true);
        if (!existing.exec(QStringLiteral("SELECT FirstName, LastName, EmailName, WorkPhone, HomePhone, MobilePhone, "
                                          "FaxNumber FROM Contacts")))
            throw queryError(existing);
        while (existing.next()) {
            state.known[nameKey(existing.value(0).toString(), existing.value(1).toString())].append(
                knownOf(existing.value(2).toString(), {existing.value(3).toString(), existing.value(4).toString(),
                                                       existing.value(5).toString(), existing.value(6).toString()}));
        }
        QSqlQuery types(m_connection.database());
        types.setForwardOnly(true);
        if (!types.exec(
                QStringLiteral("SELECT ContactTypeID, ContactType FROM \"Contact Types\" ORDER BY ContactTypeID")))
            throw queryError(types);
        while (types.next()) {
            const QString name = types.value(1).toString().trimmed().toCaseFolded();
            if (!name.isEmpty() && !state.types.contains(name))
                state.types.insert(name, types.value(0).toLongLong());
        }

        state.columns = ContactFields::columns();
        state.columns.append(QStringLiteral("ContactTypeID"));
        QStringList marks;
        for (qsizetype i = 0; i < state.columns.size(); ++i)
            marks.append(QStringLiteral("?"));
        const QString sql = QStringLiteral("INSERT INTO Contacts (%1) VALUES (%2)")
                                .arg(state.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        if (state.native) {
            state.nativeInsert.emplace(m_connection, sql);
        } else {
            state.insert.emplace(m_connection.database());
            if (!state.insert->prepare(sql))
                throw queryError(*state.insert);
        }
    } catch (...) {
        cancel();
        throw;
    }
}

bool ContactImporter::add(const ContactRecord& record)
{
    if (!m_active)
        throw DataError(DataErrors::NotOpen, QStringLiteral("No import has begun."));
    State& state = *m_state;
    const QString key = nameKey(record.text(QStringLiteral("FirstName")), record.text(QStringLiteral("LastName")));
    const Known known = knownOf(record.text(QStringLiteral("EmailName")),
                                {record.text(kPhoneColumns[0]), record.text(kPhoneColumns[1]),
                                 record.text(kPhoneColumns[2]), record.text(kPhoneColumns[3])});
    if (!m_importDuplicates) {
        for (const Known& other : state.known.value(key)) {
            if (known.matches(other)) {
                ++state.summary.skippedDuplicates;
                return false;
            }
        }
    }

    QVariant typeId;
    const QString typeName = record.contactType.trimmed();
    if (!typeName.isEmpty()) {
        const QString folded = typeName.toCaseFolded();
        auto found = state.types.constFind(folded);
        if (found == state.types.constEnd()) {
            qint64 id = 0;
            const QString sql = QStringLiteral("INSERT INTO \"Contact Types\" (ContactType) VALUES (?)");
            if (state.native) {
                NativeStatement insertType(m_connection, sql, {typeName});
                insertType.next();
                id = m_connection.lastInsertRowid();
            } else {
                QSqlQuery insertType(m_connection.database());
                insertType.prepare(sql);
                insertType.addBindValue(typeName);
                if (!insertType.exec())
                    throw queryError(insertType);
                id = insertType.lastInsertId().toLongLong();
            }
            found = state.types.insert(folded, id);
            state.summary.notes.append(QStringLiteral("The contact type \"%1\" was created.").arg(typeName));
        }
        typeId = *found;
    }

    const int count = int(state.columns.size());
    if (state.native) {
        sqlite3_stmt* statement = state.nativeInsert->get();
        sqlite3_reset(statement);
        for (int i = 0; i < count - 1; ++i) {
            const QVariant value = record.values.value(state.columns[i]);
            if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
                sqlite3_bind_null(statement, i + 1);
            else
                BindValue(statement, i + 1, value);
        }
        BindValue(statement, count, typeId);
        state.nativeInsert->next();
    } else {
        QSqlQuery& insert = *state.insert;
        for (int i = 0; i < count - 1; ++i) {
            const QVariant value = record.values.value(state.columns[i]);
            const bool empty = !value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
            insert.bindValue(i, empty
                                    ? QVariant(QMetaType(ContactFields::isDate(state.columns[i]) ? QMetaType::QDate
                                                                                                 : QMetaType::QString))
                                    : value);
        }
        insert.bindValue(count - 1, typeId.isValid() ? typeId : QVariant(QMetaType(QMetaType::LongLong)));
        if (!insert.exec())
            throw queryError(insert);
    }
    state.known[key].append(known);
    ++state.summary.imported;
    return true;
}

ImportSummary ContactImporter::finish()
{
    if (!m_active)
        throw DataError(DataErrors::NotOpen, QStringLiteral("No import has begun."));
    State& state = *m_state;
    state.nativeInsert.reset();
    state.insert.reset();
    try {
        if (state.native)
            m_connection.executeNative(QStringLiteral("COMMIT"));
        else if (!m_connection.database().commit())
            throw DataError(DataErrors::Store, m_connection.database().lastError().text());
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
    state.nativeInsert.reset();
    state.insert.reset();
    if (state.native) {
        // The transaction may be gone already when a failed COMMIT rolled it back.
        if (!sqlite3_get_autocommit(static_cast<sqlite3*>(m_connection.sqliteHandle())))
            m_connection.executeNative(QStringLiteral("ROLLBACK"));
    } else {
        m_connection.database().rollback();
    }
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
    ImportSummary extra;
    VCardReader reader(data);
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
                if (!goodCardsOnly)
                    throw;
                ++leftOut;
                extra.warnings.append({error.line(), error.message() + QStringLiteral(" The card was left out.")});
                continue;
            }
            ++cards;
            add(record);
        }
        if (leftOut > 0)
            extra.notes.append(leftOut == 1
                                   ? QStringLiteral("1 card could not be read and was left out.")
                                   : QStringLiteral("%1 cards could not be read and were left out.").arg(leftOut));
        return !progress || progress(reader.progressTotal(), reader.progressTotal());
    });
}

ImportSummary ContactImporter::importTable(TableSource& source, const FieldMapping& mapping,
                                           const ProgressCallback& progress)
{
    ImportSummary extra;
    source.rewind();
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
        return !progress || progress(source.progressTotal(), source.progressTotal());
    });
}
