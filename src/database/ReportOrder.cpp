/*
 * Serves two known reports' parent and child queries from an in-memory name order instead of
 * running them as SQL. NameOrderedShape accepts only "SELECT * FROM" of one known pair of the
 * program's own views. It builds one ContactNameOrder from Contacts and shares it between a
 * LettersCursor and a ContactRowsCursor. LettersCursor gives one row per first letter and, for the
 * call report, skips letters with no calls. ContactRowsCursor feeds batches of contact keys to a
 * JSON-array query that keeps their order. Letters are ordered when the order is built, and each
 * letter's contacts are sorted the first time contactAt reaches it. Any mismatch returns nullopt,
 * so the queries then run as written.
 */
#include "ReportOrder.h"

#include "Schema.h"
#include "data/JetSql.h"
#include "data/NameCollation.h"
#include "data/sqlite/UnicodeFunctions.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>
#include <string_view>

namespace {

// SQLite's trim(): spaces only, both ends.
QByteArrayView trimSpaces(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only the byte ' ' is trimmed: tabs and other spaces stay, as in SQLite.
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    return text.sliced(begin, end - begin);
}

// SQLite's substr(text, 1, 1): a lead byte and the continuation bytes after it.
QByteArrayView firstCharacter(QByteArrayView text)
{
    if (text.isEmpty())
        return text;
    qsizetype end = 1;
    // A lead byte of 0xC0 or above starts a multibyte UTF-8 sequence. For "Émile", whose É is
    // bytes C3 89, two bytes are returned. Any other first byte gives a single byte.
    if (quint8(text[0]) >= 0xC0)
        while (end < text.size() && (quint8(text[end]) & 0xC0) == 0x80)
            ++end;
    return text.first(end);
}

// Separates NULL from an empty text, because SortKeysOf treats a missing name as absent before
// trimming.
std::optional<QByteArrayView> cellOf(const RowCursor& row, int column)
{
    if (row.type(column) == RowCursor::CellType::Null)
        return std::nullopt;
    return row.bytes(column);
}

// "SELECT * FROM name" (any quoting, any letter case): the name.
std::optional<QString> wholeQueryName(const QString& jetSql)
{
    QList<JetSql::Token> tokens;
    // Space tokens are dropped, so any spacing between the four parts still matches.
    for (const JetSql::Token& token : JetSql::tokenize(jetSql.trimmed()))
        if (token.kind != JetSql::Token::Space)
            tokens.append(token);
    // Exactly four tokens are required: SELECT, *, FROM and one plain or quoted name. A WHERE
    // clause or a column list makes the match fail.
    if (tokens.size() == 4 && tokens[0].kind == JetSql::Token::Word &&
        tokens[0].text.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0 && tokens[1].text == u'*' &&
        tokens[2].kind == JetSql::Token::Word &&
        tokens[2].text.compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0 &&
        (tokens[3].kind == JetSql::Token::Word || tokens[3].kind == JetSql::Token::Name))
        return tokens[3].text;
    return std::nullopt;
}

// One report's pair of queries and how a contact's rows of its child query are read.
struct ReportQueries {
    QString parent;
    QString child;
    bool onlyContactsWithCalls;  // the parent lists the letters of contacts that have calls
    // ?1 is bound to a text such as "[12,7,31]". json_each gives each element's index as j.key, so
    // ORDER BY j.key returns the rows in the array's order. The call report also sorts by date,
    // time and CallID within each contact.
    QString contactRows;         // ?1 a JSON array of contacts' keys, ?2 their letter: their rows in that order
};

const std::vector<ReportQueries>& reportQueries()
{
    static const std::vector<ReportQueries> queries = [] {
        const QString name = Schema::ListedNameExpression(QStringLiteral("c"));
        return std::vector<ReportQueries>{
            {QStringLiteral("qryRep1A"), QStringLiteral("qryRep1B"), false,
             QStringLiteral("SELECT ?2 AS FirstLetter, %1 AS fld01, c.CompanyName AS CompanyName, c.Title AS Title, "
                            "c.WorkPhone AS WorkPhone, c.WorkExtension AS WorkExtension, c.FaxNumber AS FaxNumber, "
                            "c.ContactID AS ContactID "
                            "FROM json_each(?1) AS j JOIN Contacts AS c ON c.ContactID = j.value ORDER BY j.key")
                 .arg(name)},
            {QStringLiteral("qryRep2A"), QStringLiteral("qryRep2B"), true,
             QStringLiteral("SELECT ?2 AS FirstLetter, %1 AS fld01, k.CallDate AS CallDate, k.CallTime AS CallTime, "
                            "k.Subject AS Subject, k.Notes AS Notes, c.ContactID AS ContactID "
                            "FROM json_each(?1) AS j JOIN Calls AS k ON k.ContactID = j.value "
                            "JOIN Contacts AS c ON c.ContactID = k.ContactID "
                            "ORDER BY j.key, k.CallDate, k.CallTime, k.CallID")
                 .arg(name)},
        };
    }();
    return queries;
}

// Whether the file's query `view` is the one this program creates.
bool isProgramsOwn(Backend& file, const QString& view)
{
    std::unique_ptr<RowCursor> stored =
        file.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?"), {view});
    // A missing view, or one stored with no SQL, is never treated as the program's own.
    if (!stored->next() || stored->type(0) == RowCursor::CellType::Null)
        return false;
    // A file made before names were ordered by the language's collation holds the same query without it.
    const auto plain = [](QString sql) {
        // The longer text is removed first. Removing " COLLATE NOCASE" first would leave ",
        // FirstLetter" behind, and the two forms would no longer compare equal.
        return sql.remove(QStringLiteral(" COLLATE NOCASE, FirstLetter"))
            .remove(QStringLiteral(" COLLATE NOCASE"))
            .simplified();
    };
    return plain(QString::fromUtf8(stored->bytes(0))) == plain(Schema::ViewStatement(view));
}

bool sameColumns(const RowCursor& a, const RowCursor& b)
{
    // The replacement query has to match the child view column for column, in name, kind and
    // origin, or the report would read different fields.
    if (a.columnCount() != b.columnCount())
        return false;
    for (int i = 0; i < a.columnCount(); ++i) {
        const RowCursor::ColumnInfo x = a.columnInfo(i);
        const RowCursor::ColumnInfo y = b.columnInfo(i);
        if (x.name != y.name || x.kind != y.kind || x.originTable != y.originTable || x.originColumn != y.originColumn)
            return false;
    }
    return true;
}

// The parent query's rows: one per letter, every column the letter.
class LettersCursor : public RowCursor {
public:
    LettersCursor(std::shared_ptr<ContactNameOrder> order, std::unique_ptr<Statement> columns,
                  std::unique_ptr<Statement> callProbe)
        : m_order(std::move(order)), m_columns(std::move(columns)), m_callProbe(std::move(callProbe))
    {}

    bool next() override
    {
        // m_letter starts at -1, so the first call moves to letter 0. When there is a call probe,
        // letters whose contacts have no calls are skipped.
        while (++m_letter < m_order->letterCount())
            if (!m_callProbe || hasCalls(m_letter))
                return true;
        return false;
    }
    int columnCount() const override { return m_columns->columnCount(); }
    ColumnInfo columnInfo(int column) const override { return m_columns->columnInfo(column); }
    CellType type(int) const override { return CellType::Text; }
    // Every column of a parent row carries the letter's text, whatever that column is called.
    QByteArrayView bytes(int) const override { return m_order->letter(m_letter); }
    qint64 integer(int) const override { return 0; }

private:
    bool hasCalls(int letter)
    {
        // Stops at the first contact with a call. Only a yes or no is needed, so the order of the
        // contacts does not matter here.
        for (int i = 0; i < m_order->contactCount(letter); ++i) {
            m_callProbe->reset();
            m_callProbe->bind(0, m_order->anyContactAt(letter, i));
            if (m_callProbe->next())
                return true;
        }
        return false;
    }

    std::shared_ptr<ContactNameOrder> m_order;
    std::unique_ptr<Statement> m_columns;  // the parent query prepared, never run: its columns
    std::unique_ptr<Statement> m_callProbe;
    int m_letter = -1;
};

// The child query's rows: the contacts' own rows, contact after contact in the order, read for a
// batch of contacts of one letter at a time. The first batch is small (a first page needs few rows),
// later ones larger (each batch sorts its rows on its own).
class ContactRowsCursor : public RowCursor {
public:
    ContactRowsCursor(std::shared_ptr<ContactNameOrder> order, std::unique_ptr<Statement> rows)
        : m_order(std::move(order)), m_rows(std::move(rows))
    {}

    bool next() override
    {
        for (;;) {
            // m_reading is false before the first batch, so the first next() binds a batch before
            // stepping. When a batch runs out, the loop binds the next one and tries again.
            if (m_reading && m_rows->next())
                return true;
            if (!nextBatch())
                return false;
        }
    }
    int columnCount() const override { return m_rows->columnCount(); }
    ColumnInfo columnInfo(int column) const override { return m_rows->columnInfo(column); }
    CellType type(int column) const override { return m_rows->type(column); }
    QByteArrayView bytes(int column) const override { return m_rows->bytes(column); }
    qint64 integer(int column) const override { return m_rows->integer(column); }
    QByteArrayView cell(int column, CellType* cellType) const override { return m_rows->cell(column, cellType); }
    void beginRow() const override { m_rows->beginRow(); }
    void endRow() const override { m_rows->endRow(); }

private:
    static constexpr int kFirstBatch = 32;
    static constexpr int kLargestBatch = 2048;

    bool nextBatch()
    {
        // Moves past letters whose contacts have all been read, resetting the position at each new
        // letter. The batch size is not reset, so it keeps growing across letters.
        while (m_letter < m_order->letterCount() && m_position >= m_order->contactCount(m_letter)) {
            ++m_letter;
            m_position = 0;
        }
        if (m_letter >= m_order->letterCount())
            return false;
        // A batch never crosses into another letter. For a letter of 100 contacts, the first batch
        // reads positions 0 to 31 and the next, of 128, reads 32 to 99.
        const int end = std::min(m_order->contactCount(m_letter), m_position + m_batch);
        m_keys = "[";
        for (; m_position < end; ++m_position) {
            m_keys += QByteArray::number(m_order->contactAt(m_letter, m_position));
            m_keys += ',';
        }
        // end is always above m_position here, so at least one key was written. Its trailing comma
        // becomes the closing bracket, turning "[4,9," into "[4,9]".
        m_keys.back() = ']';
        // Batches grow 32, 128, 512, then stay at 2048.
        m_batch = std::min(m_batch * 4, kLargestBatch);

        m_rows->reset();
        m_rows->bindText(0, m_keys);
        m_rows->bindText(1, m_order->letter(m_letter));
        m_reading = true;
        return true;
    }

    std::shared_ptr<ContactNameOrder> m_order;
    std::unique_ptr<Statement> m_rows;
    QByteArray m_keys;  // the batch's keys as bound, kept while the statement reads them
    int m_letter = 0;
    int m_position = 0;  // of the next contact to read within m_letter
    int m_batch = kFirstBatch;
    bool m_reading = false;
};

}  // namespace

ContactSortKeys SortKeysOf(std::optional<QByteArrayView> lastName, std::optional<QByteArrayView> firstName)
{
    const QByteArrayView last = lastName ? trimSpaces(*lastName) : QByteArrayView();
    const QByteArrayView first = firstName ? trimSpaces(*firstName) : QByteArrayView();
    // The letter comes from the trimmed last name, else the trimmed first name, else "#". The name
    // key uses the same choice but is empty when both names are empty.
    const QByteArrayView filed = !last.isEmpty() ? last : !first.isEmpty() ? first : QByteArrayView("#");
    ContactSortKeys keys;
    keys.letter = FoldLetterCase(firstCharacter(filed), true);
    keys.name = FoldLetterCase(!last.isEmpty() ? last : first, true);
    keys.first = FoldLetterCase(first, true);
    return keys;
}

ContactNameOrder::ContactNameOrder(Backend& file)
{
    std::unique_ptr<RowCursor> contacts = file.query(QStringLiteral("SELECT ContactID, LastName, FirstName FROM Contacts"));
    QHash<QByteArray, int> letters;
    while (contacts->next()) {
        const ContactSortKeys keys = SortKeysOf(cellOf(*contacts, 1), cellOf(*contacts, 2));
        // Offsets into m_keys are stored as quint32, so the construction stops with DataError
        // before any offset could overflow.
        if (m_keys.size() + size_t(keys.name.size() + keys.first.size()) > std::numeric_limits<quint32>::max())
            throw DataError(
                DataErrors::Store,
                QCoreApplication::translate("NameOrderedRows", "The contacts' names are too many to sort in memory."));
        // name, first and end are offsets into m_keys. The contact's name key is [name, first) and
        // its first-name key is [first, end).
        Contact contact{contacts->integer(0), quint32(m_keys.size()), 0, 0};
        m_keys.append(keys.name.constData(), size_t(keys.name.size()));
        contact.first = quint32(m_keys.size());
        m_keys.append(keys.first.constData(), size_t(keys.first.size()));
        contact.end = quint32(m_keys.size());
        auto found = letters.constFind(keys.letter);
        if (found == letters.constEnd()) {
            found = letters.insert(keys.letter, int(m_letters.size()));
            m_letters.push_back(Letter{keys.letter, {}, false});
        }
        m_letters[size_t(*found)].contacts.push_back(contact);
    }
    std::sort(m_letters.begin(), m_letters.end(), [](const Letter& a, const Letter& b) {
        const int order = NameCollation::CompareUtf8(a.text, b.text);
        // When the collation calls two letters equal, a byte comparison breaks the tie, so the
        // letters keep a fixed order.
        return order != 0 ? order < 0 : a.text < b.text;
    });
}

qint64 ContactNameOrder::contactAt(int letter, int position)
{
    Letter& filed = m_letters[size_t(letter)];
    // A letter's contacts are sorted only on its first access by position, so a report that stops
    // early never pays for the later letters.
    if (!filed.sorted) {
        // Each name's collation key is made once; the sort compares keys.
        const auto text = [this](quint32 begin, quint32 end) {
            return QByteArrayView(m_keys.data() + begin, qsizetype(end - begin));
        };
        std::vector<std::pair<NameCollation::Key, NameCollation::Key>> sortKeys;
        sortKeys.reserve(filed.contacts.size());
        for (const Contact& contact : filed.contacts)
            sortKeys.emplace_back(NameCollation::Key(text(contact.name, contact.first)),
                                  NameCollation::Key(text(contact.first, contact.end)));
        std::vector<quint32> order(filed.contacts.size());
        std::iota(order.begin(), order.end(), 0u);
        // The sort is by name key, then first-name key, then ContactID. The final ID comparison
        // gives contacts with equal names a fixed order.
        std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
            const int byName = sortKeys[a].first.compare(sortKeys[b].first);
            if (byName != 0)
                return byName < 0;
            const int byFirst = sortKeys[a].second.compare(sortKeys[b].second);
            if (byFirst != 0)
                return byFirst < 0;
            return filed.contacts[a].id < filed.contacts[b].id;
        });
        std::vector<Contact> sorted;
        sorted.reserve(order.size());
        for (quint32 position : order)
            sorted.push_back(filed.contacts[position]);
        filed.contacts = std::move(sorted);
        filed.sorted = true;
    }
    return filed.contacts[size_t(position)].id;
}

std::optional<Backend::ShapeCursors> NameOrderedShape(Backend& file, const QString& parentSql,
                                                      const QString& childSql)
{
    const auto parent = wholeQueryName(parentSql);
    const auto child = wholeQueryName(childSql);
    if (!parent || !child)
        return std::nullopt;
    const auto queries = std::find_if(reportQueries().begin(), reportQueries().end(), [&](const ReportQueries& q) {
        return q.parent.compare(*parent, Qt::CaseInsensitive) == 0 && q.child.compare(*child, Qt::CaseInsensitive) == 0;
    });
    // Both views must still hold the statements this program creates. A view that was edited keeps
    // its own SQL.
    if (queries == reportQueries().end() || !isProgramsOwn(file, queries->parent) ||
        !isProgramsOwn(file, queries->child))
        return std::nullopt;

    // These statements are prepared only to describe columns. The parent's columns label the
    // letter rows, and the child's are compared with the replacement query below.
    std::unique_ptr<Statement> parentColumns = file.prepare(QStringLiteral("SELECT * FROM ") + queries->parent);
    std::unique_ptr<Statement> childColumns = file.prepare(QStringLiteral("SELECT * FROM ") + queries->child);
    std::unique_ptr<Statement> contactRows;
    try {
        contactRows = file.prepare(queries->contactRows);
    } catch (const DataError&) {
        return std::nullopt;  // a SQLite without its JSON functions: the queries run as written
    }
    if (!sameColumns(*childColumns, *contactRows))
        return std::nullopt;
    std::unique_ptr<Statement> callProbe;
    if (queries->onlyContactsWithCalls)
        callProbe = file.prepare(QStringLiteral("SELECT 1 FROM Calls WHERE ContactID = ?"));

    // One order is shared by both cursors, so the letters a parent row reports and the child rows
    // read for it come from the same build.
    auto order = std::make_shared<ContactNameOrder>(file);
    Backend::ShapeCursors cursors;
    cursors.parent = std::make_unique<LettersCursor>(order, std::move(parentColumns), std::move(callProbe));
    cursors.child = std::make_unique<ContactRowsCursor>(order, std::move(contactRows));
    return cursors;
}
