#include "Recordset.h"

#include "JetSql.h"
#include "RowStore.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

struct Loaded {
    std::vector<RowStore::Column> columns;
    QString baseTable;
    bool hasRowid = false;
};

struct Criterion {
    int column = -1;
    QString op;  // "=", "<>", "<", ">", "<=", ">=", "LIKE"
    bool numeric = false;
    double number = 0;
    qlonglong integer = 0;
    bool isInteger = false;
    QString text;
    QRegularExpression pattern;
};

bool compareResult(int comparison, const QString& op)
{
    if (op == u"=")
        return comparison == 0;
    if (op == u"<>")
        return comparison != 0;
    if (op == u"<")
        return comparison < 0;
    if (op == u">")
        return comparison > 0;
    if (op == u"<=")
        return comparison <= 0;
    return comparison >= 0;
}

DataError closedError()
{
    return DataError(DataErrors::NotOpen, QCoreApplication::translate("Recordset", "The record set is closed."));
}

}  // namespace

Recordset::Recordset() : m_store(std::make_shared<RowStore>())
{
    m_store->users.push_back(this);
}

Recordset::~Recordset()
{
    m_stepping.reset();
    // Released with a pending change: the change is dropped, as the closing prompt's "No" expects.
    // A row added and never stored leaves the rows the clones still show.
    if (m_pending.active && m_pending.adding && m_pending.index < m_store->size() && m_store->users.size() > 1) {
        const int index = m_pending.index;
        m_pending = Pending();
        m_store->remove(index);
    }
    detach();
}

void Recordset::attach(const std::shared_ptr<RowStore>& store)
{
    detach();
    m_store = store;
    m_store->users.push_back(this);
}

void Recordset::detach()
{
    if (!m_store)
        return;
    auto& users = m_store->users;
    users.erase(std::remove(users.begin(), users.end(), this), users.end());
}

void Recordset::requireOpen() const
{
    if (!m_open)
        throw closedError();
    if (!m_connection || !m_connection->isOpen())
        throw DataError(DataErrors::NotOpen,
                        QCoreApplication::translate("Recordset", "The connection of the record set is closed."));
}

void Recordset::requireCurrent() const
{
    requireOpen();
    if (m_current < 0 || m_current >= m_store->size())
        throw DataError(
            DataErrors::NoCurrentRecord,
            QCoreApplication::translate("Recordset",
                                        "There is no current record: the record set stands before its first or "
                                        "after its last row, or the row was deleted."));
}

void Recordset::requireWritable() const
{
    requireOpen();
    if (!m_writable)
        throw DataError(
            DataErrors::NotUpdatable,
            QCoreApplication::translate("Recordset",
                                        "The record set is read-only: it was opened for reading, or its source is "
                                        "not a single table whose rows can be written."));
}

int Recordset::requirePosition(int position) const
{
    if (!m_open)
        throw closedError();
    if (position < 0 || position >= int(m_store->columns.size()))
        throw DataError(DataErrors::UnknownField,
                        QCoreApplication::translate("Recordset",
                                                    "There is no field at position %1; the record set "
                                                    "has %2 fields.")
                            .arg(position)
                            .arg(m_store->columns.size()));
    return position;
}

int Recordset::requireName(const QString& name) const
{
    if (!m_open)
        throw closedError();
    const int position = fieldIndex(name);
    if (position < 0)
        throw DataError(
            DataErrors::UnknownField,
            QCoreApplication::translate("Recordset", "There is no field named '%1' in this record set.").arg(name));
    return position;
}

namespace {
void requireOpenConnection(const ConnectionPtr& connection)
{
    if (!connection || !connection->isOpen())
        throw DataError(DataErrors::NotOpen,
                        QCoreApplication::translate(
                            "Recordset", "The connection is closed; a record set needs an open connection."));
}
}  // namespace

void Recordset::prepareOpen(const QString& source, ConnectionPtr connection, CursorType cursor, LockType lock)
{
    requireOpenConnection(connection);
    if (m_open)
        close();
    if (m_store->users.size() > 1)
        attach(std::make_shared<RowStore>());
    m_connection = std::move(connection);
    m_source = source;
    m_cursor = cursor;
    m_lock = lock;
    m_pending = Pending();
}

void Recordset::open(const QString& source, ConnectionPtr connection, CursorType cursor, LockType lock)
{
    prepareOpen(source, std::move(connection), cursor, lock);
    load(m_store);
    m_open = true;
    m_writable = m_lock != adLockReadOnly && !m_store->baseTable.isEmpty();
    m_current = m_store->size() > 0 ? 0 : -1;
    m_afterEnd = m_current < 0;
    emit m_store->notifier.rowsReset();
}

void Recordset::load(const std::shared_ptr<RowStore>& store)
{
    Backend& backend = m_connection->backend();
    const bool forWriting = m_lock != adLockReadOnly;
    Loaded loaded;
    QString sql;
    QString fallback;  // the same query without the injected key

    // Only the key's name can fail here (a table without one): such rows are read, read-only.
    const auto keyOf = [&backend](const QString& table) -> std::optional<QString> {
        try {
            return backend.keyExpression(table);
        } catch (const DataError&) {
            return std::nullopt;
        }
    };
    if (const auto table = JetSql::tableNameOf(m_source)) {
        const auto canonical = backend.realTable(*table);
        fallback = QStringLiteral("SELECT * FROM ") + JetSql::quoteName(canonical.value_or(*table));
        const auto key = canonical ? keyOf(*canonical) : std::nullopt;
        if (forWriting && key) {
            // In key order, as the file reads a table: a server keeps no order of its own.
            sql = QStringLiteral("SELECT %1, * FROM %2 ORDER BY %1").arg(*key, JetSql::quoteName(*canonical));
            loaded.baseTable = *canonical;
        }
    } else {
        fallback = backend.translate(m_source);
        if (forWriting) {
            if (const auto single = JetSql::singleTableOf(fallback)) {
                if (const auto canonical = backend.realTable(single->table)) {
                    if (const auto key = keyOf(*canonical)) {
                        sql = fallback.left(single->selectListStart) + u' ' + JetSql::quoteName(single->qualifier) +
                              u'.' + *key + u',' + fallback.mid(single->selectListStart);
                        loaded.baseTable = *canonical;
                    }
                }
            }
        }
    }

    std::unique_ptr<RowCursor> cursor;
    if (!sql.isEmpty()) {
        try {
            cursor = backend.query(sql);
            loaded.hasRowid = true;
        } catch (const DataError&) {
            // A table without rowid, an alias the rewrite did not foresee: read it, read-only.
            loaded.baseTable.clear();
        }
    }
    if (!cursor)
        cursor = backend.query(fallback);

    const int first = loaded.hasRowid ? 1 : 0;
    const int count = cursor->columnCount() - first;
    bool allWritable = loaded.hasRowid && count > 0;
    for (int i = 0; i < count; ++i) {
        const RowCursor::ColumnInfo info = cursor->columnInfo(first + i);
        RowStore::Column column;
        column.name = info.name;
        column.kind = info.kind;
        if (loaded.hasRowid && info.originTable.compare(loaded.baseTable, Qt::CaseInsensitive) == 0)
            column.originColumn = info.originColumn;
        if (column.originColumn.isEmpty())
            allWritable = false;  // an expression or another table's column: rows cannot be written back
        loaded.columns.push_back(std::move(column));
    }
    if (!allWritable)
        loaded.baseTable.clear();

    // Columns first: encoding a row needs to know them. Nothing is committed until every row is read.
    // The rows are packed as they are read, into a store of their own that the record set's store
    // takes whole at the end.
    RowStore reader;
    reader.setColumns(loaded.columns);
    reader.hasRowid = loaded.hasRowid;
    while (cursor->next())
        reader.appendRead(*cursor, first, loaded.hasRowid);

    store->setColumns(std::move(loaded.columns));
    store->baseTable = loaded.baseTable;
    store->hasRowid = loaded.hasRowid;
    store->takeRows(reader);
}

void Recordset::requery()
{
    requireOpen();
    m_stepping.reset();
    const std::vector<Recordset*> users = m_store->users;
    for (Recordset* user : users)
        user->storePending();
    std::vector<qint64> positions;
    for (Recordset* user : users)
        positions.push_back(user->m_current >= 0 && m_store->hasRowid ? m_store->rowid(user->m_current) : -1);

    load(m_store);

    QHash<qint64, int> indexOf;
    if (m_store->hasRowid)
        for (int i = 0; i < m_store->size(); ++i)
            indexOf.insert(m_store->rowid(i), i);
    for (size_t i = 0; i < users.size(); ++i) {
        Recordset* user = users[i];
        user->m_pending = Pending();
        // This record set starts again at its first row; its clones keep their row where it still exists.
        int index = m_store->size() > 0 ? 0 : -1;
        if (user != this && positions[i] >= 0)
            index = indexOf.value(positions[i], index);
        user->m_current = index;
        user->m_afterEnd = index < 0;
    }
    emit m_store->notifier.rowsReset();
}

void Recordset::close()
{
    m_stepping.reset();
    if (!m_open)
        return;
    storePending();
    m_open = false;
    m_writable = false;
    m_pending = Pending();
    m_current = -1;
    m_afterEnd = true;
    if (m_store->users.size() == 1) {
        m_store->clear();
        emit m_store->notifier.rowsReset();
    } else {
        attach(std::make_shared<RowStore>());
    }
}

void Recordset::openInSteps(const QString& source, ConnectionPtr connection, int rows)
{
    requireOpenConnection(connection);
    Backend& backend = connection->backend();
    const auto table = JetSql::tableNameOf(source);
    std::unique_ptr<RowCursor> statement = backend.queryInSteps(
        table ? QStringLiteral("SELECT * FROM ") + JetSql::quoteName(backend.realTable(*table).value_or(*table))
              : backend.translate(source));
    openInSteps(source, std::move(connection), std::move(statement), rows);
}

void Recordset::openInSteps(const QString& source, ConnectionPtr connection, std::unique_ptr<RowCursor> statement,
                            int rows)
{
    prepareOpen(source, std::move(connection), adOpenStatic, adLockReadOnly);
    std::vector<RowStore::Column> columns;
    for (int i = 0; i < statement->columnCount(); ++i) {
        const RowCursor::ColumnInfo info = statement->columnInfo(i);
        RowStore::Column column;
        column.name = info.name;
        column.kind = info.kind;
        columns.push_back(std::move(column));
    }
    m_store->setColumns(std::move(columns));
    m_store->baseTable.clear();
    m_store->hasRowid = false;
    m_store->setRows({});
    m_stepping = std::move(statement);
    m_open = true;
    m_writable = false;
    fetchMore(rows);
    m_current = m_store->size() > 0 ? 0 : -1;
    m_afterEnd = m_current < 0;
    emit m_store->notifier.rowsReset();
}

bool Recordset::fetchMore(int rows)
{
    if (!m_stepping)
        return true;
    for (int i = 0; i < rows; ++i) {
        if (!m_stepping->next()) {
            m_stepping.reset();
            return true;
        }
        m_store->appendRead(*m_stepping, 0, false);
    }
    return false;
}

int Recordset::state() const
{
    return m_open ? adStateOpen : adStateClosed;
}

std::shared_ptr<Recordset> Recordset::clone() const
{
    if (!m_open)
        throw closedError();
    auto copy = std::make_shared<Recordset>();
    copy->attach(m_store);
    copy->m_connection = m_connection;
    copy->m_source = m_source;
    copy->m_location = m_location;
    copy->m_cursor = m_cursor;
    copy->m_lock = m_lock;
    copy->m_open = true;
    copy->m_writable = m_writable;
    copy->m_current = m_store->size() > 0 ? 0 : -1;
    copy->m_afterEnd = copy->m_current < 0;
    return copy;
}

int Recordset::recordCount() const
{
    if (!m_open)
        throw closedError();
    return m_store->size();
}

bool Recordset::eof() const
{
    return !m_open || m_store->size() == 0 || (m_current < 0 && m_afterEnd);
}

bool Recordset::bof() const
{
    return !m_open || m_store->size() == 0 || (m_current < 0 && !m_afterEnd);
}

void Recordset::moveFirst()
{
    requireOpen();
    storePending();
    m_current = m_store->size() > 0 ? 0 : -1;
    m_afterEnd = m_current < 0;
}

void Recordset::moveLast()
{
    requireOpen();
    storePending();
    m_current = m_store->size() - 1;
    m_afterEnd = m_current < 0;
}

void Recordset::moveNext()
{
    requireOpen();
    if (eof())
        throw DataError(DataErrors::NoCurrentRecord,
                        QCoreApplication::translate(
                            "Recordset", "The record set is already past its last row; it cannot move further."));
    storePending();
    const int next = m_current < 0 ? 0 : m_current + 1;  // from BOF to the first row
    if (next >= m_store->size()) {
        m_current = -1;
        m_afterEnd = true;
    } else {
        m_current = next;
    }
}

void Recordset::movePrevious()
{
    requireOpen();
    if (bof())
        throw DataError(DataErrors::NoCurrentRecord,
                        QCoreApplication::translate(
                            "Recordset", "The record set is already before its first row; it cannot move further."));
    storePending();
    const int previous = m_current < 0 ? m_store->size() - 1 : m_current - 1;  // from EOF to the last row
    m_current = previous;
    if (previous < 0)
        m_afterEnd = false;
}

int Recordset::absolutePosition() const
{
    return m_open && m_current >= 0 ? m_current + 1 : 0;
}

void Recordset::setAbsolutePosition(int position)
{
    setCurrentIndex(position - 1);
}

void Recordset::find(const QString& criterionText)
{
    requireOpen();
    // Parse: field, operator, value ("contactid=17", "[Last Name] = 'O''Brien'", "City like 'Ab%'").
    QList<JetSql::Token> tokens;
    for (const JetSql::Token& token : JetSql::tokenize(criterionText))
        if (token.kind != JetSql::Token::Space)
            tokens.append(token);
    const DataError unreadable(
        DataErrors::SyntaxError,
        QCoreApplication::translate("Recordset",
                                    "The criterion \"%1\" cannot be read; write it as field=value, for "
                                    "example contactid=17.")
            .arg(criterionText));
    if (tokens.size() < 3 || (tokens[0].kind != JetSql::Token::Word && tokens[0].kind != JetSql::Token::Name))
        throw unreadable;
    Criterion criterion;
    criterion.column = requireName(tokens[0].text);
    int i = 1;
    if (tokens[i].kind == JetSql::Token::Word && tokens[i].text.compare(u"LIKE", Qt::CaseInsensitive) == 0) {
        criterion.op = QStringLiteral("LIKE");
        ++i;
    } else {
        while (i < tokens.size() && tokens[i].kind == JetSql::Token::Symbol &&
               (tokens[i].text == u"=" || tokens[i].text == u"<" || tokens[i].text == u">"))
            criterion.op += tokens[i++].text;
    }
    static const QStringList operators = {"=", "<>", "<", ">", "<=", ">=", "LIKE"};
    if (!operators.contains(criterion.op) || i >= tokens.size())
        throw unreadable;
    bool negative = false;
    if (tokens[i].kind == JetSql::Token::Symbol && tokens[i].text == u"-" && i + 1 < tokens.size()) {
        negative = true;
        ++i;
    }
    const JetSql::Token& value = tokens[i];
    if (i + 1 != tokens.size())
        throw unreadable;
    if (value.kind == JetSql::Token::Number && criterion.op != u"LIKE") {
        bool ok = false;
        criterion.numeric = true;
        criterion.integer = value.text.toLongLong(&criterion.isInteger);
        criterion.number = value.text.toDouble(&ok);
        if (!ok)
            throw unreadable;
        if (negative) {
            criterion.integer = -criterion.integer;
            criterion.number = -criterion.number;
        }
    } else if (value.kind == JetSql::Token::String && !negative) {
        criterion.text = value.text;
        if (criterion.op == u"LIKE") {
            QString expression;
            for (QChar c : criterion.text) {
                if (c == u'%' || c == u'*')
                    expression += QStringLiteral(".*");
                else if (c == u'_' || c == u'?')
                    expression += u'.';
                else
                    expression += QRegularExpression::escape(QString(c));
            }
            criterion.pattern = QRegularExpression(
                QRegularExpression::anchoredPattern(expression),
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        }
    } else {
        throw unreadable;
    }

    storePending();
    if (eof())
        return;
    const auto matches = [&](int row) {
        const RowStore::CellView cell = m_store->cell(row, criterion.column);
        if (cell.cell == RowStore::Null)
            return false;
        if (criterion.numeric) {
            const QByteArray raw = QByteArray::fromRawData(cell.data, cell.size);
            bool ok = false;
            if (criterion.isInteger && cell.cell == RowStore::Integer) {
                const qlonglong stored = raw.toLongLong(&ok);
                return ok && compareResult(stored < criterion.integer   ? -1
                                           : stored > criterion.integer ? 1
                                                                        : 0,
                                           criterion.op);
            }
            const double stored = raw.trimmed().toDouble(&ok);
            return ok && compareResult(stored < criterion.number   ? -1
                                       : stored > criterion.number ? 1
                                                                   : 0,
                                       criterion.op);
        }
        const QString stored = QString::fromUtf8(cell.data, cell.size);
        if (criterion.op == u"LIKE")
            return criterion.pattern.match(stored).hasMatch();
        return compareResult(stored.compare(criterion.text, Qt::CaseInsensitive), criterion.op);
    };
    // A key looked up the way the main window moves to a listed contact: through the store's index,
    // unless the current row already holds it (the index is then not even built).
    if (criterion.op == u"=" && criterion.numeric && criterion.isInteger && !matches(m_current < 0 ? 0 : m_current)) {
        const int row = m_store->findInteger(criterion.column, criterion.integer, m_current < 0 ? 0 : m_current);
        if (row != RowStore::NotIndexed) {
            m_current = row;
            m_afterEnd = row < 0;
            return;
        }
    }
    for (int row = m_current < 0 ? 0 : m_current; row < m_store->size(); ++row) {
        if (matches(row)) {
            m_current = row;
            return;
        }
    }
    m_current = -1;
    m_afterEnd = true;
}

int Recordset::fieldCount() const
{
    return m_open ? int(m_store->columns.size()) : 0;
}

QString Recordset::fieldName(int position) const
{
    return m_store->columns[size_t(requirePosition(position))].name;
}

int Recordset::fieldIndex(const QString& name) const
{
    QString key = name.trimmed();
    if (key.size() >= 2 && ((key.front() == u'[' && key.back() == u']') || (key.front() == u'`' && key.back() == u'`')))
        key = key.mid(1, key.size() - 2);
    return m_store->positionOf.value(key.toLower(), -1);
}

QStringList Recordset::fieldNames() const
{
    QStringList names;
    if (m_open)
        for (const RowStore::Column& column : m_store->columns)
            names.append(column.name);
    return names;
}

QVariant Recordset::pendingOrStored(int index, int column) const
{
    if (m_pending.active && m_pending.index == index) {
        const auto it = m_pending.values.constFind(column);
        if (it != m_pending.values.constEnd()) {
            const ColumnKind kind = m_store->columns[size_t(column)].kind;
            if (it->typeId() == QMetaType::QString && (kind == ColumnKind::Date || kind == ColumnKind::Time))
                return FromStoreText(kind, it->toString());
            return *it;
        }
    }
    return m_store->value(index, column);
}

QVariant Recordset::field(const QString& name) const
{
    const int column = requireName(name);
    requireCurrent();
    return pendingOrStored(m_current, column);
}

QVariant Recordset::field(int position) const
{
    requirePosition(position);
    requireCurrent();
    return pendingOrStored(m_current, position);
}

void Recordset::setField(const QString& name, const QVariant& value)
{
    setField(requireName(name), value);
}

void Recordset::setField(int position, const QVariant& value)
{
    requirePosition(position);
    requireCurrent();
    requireWritable();
    // Converted before anything changes: a value that does not fit leaves the row as it was.
    const QVariant ready = ToColumnValue(m_store->columns[size_t(position)].kind, value);
    if (!m_pending.active) {
        m_pending = Pending();
        m_pending.active = true;
        m_pending.index = m_current;
    }
    m_pending.values.insert(position, ready);
    emit m_store->notifier.rowChanged(m_current);
}

void Recordset::addNew()
{
    requireWritable();
    storePending();
    const int returnIndex = m_current;
    const int index = m_store->append(m_store->encodeEmpty());
    m_pending = Pending();
    m_pending.active = true;
    m_pending.adding = true;
    m_pending.index = index;
    m_pending.returnIndex = returnIndex;
    m_current = index;
    m_afterEnd = false;
}

void Recordset::update()
{
    requireOpen();
    if (!m_pending.active)
        return;
    if (m_pending.adding)
        insertPending();
    else
        updatePending();
}

QByteArray Recordset::readBack(qint64 rowid)
{
    Backend& backend = m_connection->backend();
    QStringList columns;
    for (const RowStore::Column& column : m_store->columns)
        columns.append(JetSql::quoteName(column.originColumn));
    const QString key = backend.keyExpression(m_store->baseTable);
    std::unique_ptr<RowCursor> cursor =
        backend.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = ?")
                          .arg(key, columns.join(QStringLiteral(", ")), JetSql::quoteName(m_store->baseTable)),
                      {rowid});
    if (!cursor->next())
        return QByteArray();
    return m_store->encode(*cursor, 1, true);
}

void Recordset::insertPending()
{
    Backend& backend = m_connection->backend();
    QStringList names;
    QVariantList binds;
    for (auto it = m_pending.values.cbegin(); it != m_pending.values.cend(); ++it) {
        names.append(JetSql::quoteName(m_store->columns[size_t(it.key())].originColumn));
        binds.append(it.value());
    }
    // A server's key is reserved once for the row: when an earlier try's answer was lost, the row it
    // stored is found under that key instead of being stored a second time.
    const bool retried = m_pending.key.has_value();
    if (!retried)
        m_pending.key = backend.reserveKey(m_store->baseTable);
    qint64 rowid = 0;
    QByteArray row;
    if (retried)
        row = storedEarlier(*m_pending.key);
    if (!row.isEmpty()) {
        rowid = *m_pending.key;
    } else {
        if (m_pending.key) {
            names.append(backend.keyExpression(m_store->baseTable));
            binds.append(*m_pending.key);
        }
        try {
            rowid = backend.insertRow(JetSql::quoteName(m_store->baseTable), names, binds);
            row = readBack(rowid);
        } catch (const DataError&) {
            // Sent again on a new session after the answer was lost, the insert meets its own row.
            row = m_pending.key ? storedEarlier(*m_pending.key) : QByteArray();
            if (row.isEmpty())
                throw;  // a refusal keeps the new row and its values pending
            rowid = *m_pending.key;
        }
    }
    if (row.isEmpty()) {
        std::vector<QVariant> values(m_store->columns.size());
        for (auto it = m_pending.values.cbegin(); it != m_pending.values.cend(); ++it)
            values[size_t(it.key())] = it.value();
        row = m_store->encodeValues(rowid, values);
    }
    const int index = m_pending.index;
    m_pending = Pending();
    m_store->replace(index, std::move(row));
}

// The row stored under a reserved key by an earlier try of this insert: it holds the pending values.
// Empty when there is none (or the store cannot be asked now).
QByteArray Recordset::storedEarlier(qint64 key)
{
    QByteArray row;
    try {
        row = readBack(key);
    } catch (const DataError&) {
        return QByteArray();
    }
    if (row.isEmpty())
        return row;
    const QByteArray placeholder = m_store->encodeEmpty();
    m_store->replace(m_pending.index, row);
    for (auto it = m_pending.values.cbegin(); it != m_pending.values.cend(); ++it) {
        const QVariant stored = m_store->storedValue(m_pending.index, it.key());
        if (stored.isNull() != it.value().isNull() || stored.toString() != it.value().toString()) {
            m_store->replace(m_pending.index, placeholder);
            return QByteArray();
        }
    }
    return row;
}

void Recordset::updatePending()
{
    const int index = m_pending.index;
    const qint64 rowid = m_store->rowid(index);
    QStringList assignments;
    QVariantList binds;
    for (auto it = m_pending.values.cbegin(); it != m_pending.values.cend(); ++it) {
        assignments.append(JetSql::quoteName(m_store->columns[size_t(it.key())].originColumn) + QStringLiteral(" = ?"));
        binds.append(it.value());
    }
    // Optimistic: the row is written only while every column still holds what was read.
    Backend& backend = m_connection->backend();
    QStringList conditions{backend.keyExpression(m_store->baseTable) + QStringLiteral(" = ?")};
    binds.append(rowid);
    for (int column = 0; column < int(m_store->columns.size()); ++column) {
        conditions.append(backend.sameValueCondition(JetSql::quoteName(m_store->columns[size_t(column)].originColumn)));
        binds.append(m_store->storedValue(index, column));
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(JetSql::quoteName(m_store->baseTable), assignments.join(QStringLiteral(", ")),
                                 conditions.join(QStringLiteral(" AND ")));
    m_conflict.clear();
    if (backend.execute(sql, binds) == 0) {
        QByteArray current = readBack(rowid);
        if (current.isEmpty())
            throw DataError(
                DataErrors::WriteConflict,
                QCoreApplication::translate("Recordset",
                                            "The row was deleted by another user since you read it; your changes are "
                                            "kept but cannot be stored. Cancel them to go on."));
        std::vector<QVariant> read(m_store->columns.size());
        for (int column = 0; column < int(read.size()); ++column)
            read[size_t(column)] = m_store->storedValue(index, column);
        // From now on the row reads as stored: a second update writes the pending values over it.
        m_store->replace(index, std::move(current));
        const auto forProgram = [this](int column, const QVariant& value) {
            const ColumnKind kind = m_store->columns[size_t(column)].kind;
            return value.isNull() || (kind != ColumnKind::Date && kind != ColumnKind::Time)
                       ? value
                       : FromStoreText(kind, value.toString());
        };
        const auto same = [](const QVariant& a, const QVariant& b) {
            return a.isNull() == b.isNull() && a.toString() == b.toString();
        };
        for (int column = 0; column < int(read.size()); ++column) {
            const QVariant theirs = m_store->storedValue(index, column);
            const bool changedHere = m_pending.values.contains(column);
            const QVariant mine = changedHere ? m_pending.values.value(column) : read[size_t(column)];
            if (!same(mine, theirs))
                m_conflict.push_back({m_store->columns[size_t(column)].name, forProgram(column, mine),
                                      m_store->value(index, column), changedHere});
        }
        if (m_conflict.empty()) {
            // The row holds exactly this change: an earlier try stored it and its answer was lost.
            m_pending = Pending();
            emit m_store->notifier.rowChanged(index);
            return;
        }
        throw DataError(
            DataErrors::WriteConflict,
            QCoreApplication::translate("Recordset",
                                        "The row was changed by another user since you read it; your changes are "
                                        "kept. Press Save Contact again to store them over the other user's changes, "
                                        "or cancel them to see the stored row."));
    }
    QByteArray stored = readBack(rowid);
    m_pending = Pending();
    if (stored.isEmpty())
        emit m_store->notifier.rowChanged(index);
    else
        m_store->replace(index, std::move(stored));
}

void Recordset::cancelUpdate()
{
    requireOpen();
    if (!m_pending.active)
        return;
    const Pending pending = m_pending;
    m_pending = Pending();
    if (!pending.adding) {
        emit m_store->notifier.rowChanged(pending.index);
        return;
    }
    m_store->remove(pending.index);
    if (pending.returnIndex >= 0 && pending.returnIndex < m_store->size()) {
        m_current = pending.returnIndex;
    } else {
        m_current = -1;
        m_afterEnd = true;
    }
}

void Recordset::deleteCurrent()
{
    requireCurrent();
    requireWritable();
    const int index = m_current;
    if (!(m_pending.active && m_pending.adding)) {
        // Refused (a contact type still in use …): the row and any pending change stay.
        Backend& backend = m_connection->backend();
        backend.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                            .arg(JetSql::quoteName(m_store->baseTable), backend.keyExpression(m_store->baseTable)),
                        {m_store->rowid(index)});
    }
    m_pending = Pending();
    m_store->remove(index);
}

int Recordset::editMode() const
{
    if (!m_pending.active)
        return adEditNone;
    return m_pending.adding ? adEditAdd : adEditInProgress;
}

void Recordset::storePending()
{
    if (m_pending.active)
        update();
}

void Recordset::rowRemovedFromStore(int index)
{
    if (m_pending.active) {
        if (m_pending.index == index)
            m_pending = Pending();
        else if (m_pending.index > index)
            --m_pending.index;
        if (m_pending.returnIndex > index)
            --m_pending.returnIndex;
    }
    if (m_current > index) {
        --m_current;
    } else if (m_current == index && index >= m_store->size()) {
        // Standing on the removed row: the next row takes its place, or past the end.
        m_current = -1;
        m_afterEnd = true;
    }
}

int Recordset::rowCountInStore() const
{
    return m_open ? m_store->size() : 0;
}

int Recordset::currentIndex() const
{
    return m_open ? m_current : -1;
}

void Recordset::setCurrentIndex(int index)
{
    requireOpen();
    if (index == m_current && index >= 0)
        return;
    storePending();
    if (index < 0) {
        m_current = -1;
        m_afterEnd = m_store->size() == 0;
    } else if (index >= m_store->size()) {
        m_current = -1;
        m_afterEnd = true;
    } else {
        m_current = index;
    }
}

QVariant Recordset::valueAt(int index, int column) const
{
    requirePosition(column);
    if (index < 0 || index >= m_store->size())
        throw DataError(DataErrors::NoCurrentRecord,
                        QCoreApplication::translate("Recordset", "There is no row %1 in the record set.").arg(index));
    return pendingOrStored(index, column);
}

void Recordset::setValueAt(int index, int column, const QVariant& value)
{
    setCurrentIndex(index);
    setField(column, value);
}

RecordsetNotifier* Recordset::notifier() const
{
    return &m_store->notifier;
}

QString Recordset::textAt(int index, int column) const
{
    requirePosition(column);
    if (index < 0 || index >= m_store->size())
        throw DataError(DataErrors::NoCurrentRecord,
                        QCoreApplication::translate("Recordset", "There is no row %1 in the record set.").arg(index));
    return m_store->text(index, column);
}

qint64 Recordset::memoryUsage() const
{
    return m_store->memoryUsage();
}

bool Recordset::isUpdatable() const
{
    return m_open && m_writable;
}
