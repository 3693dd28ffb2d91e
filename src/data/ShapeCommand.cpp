/*
 * Reads a SHAPE command with a small parser into two queries, two names and two relation columns,
 * then runs both queries as read-only record sets. It links every parent row to the child rows
 * whose relation column has the same text. ExecuteShape reads all rows and fills childrenOf in one
 * pass. ExecuteShapeInSteps reads the parent, indexes it by relation value, and leaves the child
 * rows to the fetchMore closure, which relates each newly read child row to its parents. The
 * closures share state through one heap Progress object.
 */
#include "ShapeCommand.h"

#include "DataError.h"

#include <QCoreApplication>
#include <QHash>
#include <limits>

namespace {

// The parts of a shape text as the parser lifts them out: both queries without their braces and
// with surrounding space trimmed, and names without their quotes.
struct ShapeText {
    QString parentSql;
    QString parentName;
    QString childSql;
    QString childName;
    QString parentColumn;
    QString childColumn;
};

// SHAPE {parent} AS name APPEND ({child} AS childName RELATE 'a' TO 'b') [AS childName]
class ShapeParser {
public:
    // Keeps a reference to the text, not a copy, so the parser must not outlive it; ExecuteShape
    // parses with a temporary parser inside one expression.
    explicit ShapeParser(const QString& text) : m_text(text) {}

    // Walks the grammar in one fixed order, and each step throws on a mismatch at the current
    // position. An AS after the closing parenthesis replaces the child name given inside it. One
    // trailing semicolon is allowed, and anything else left over fails.
    ShapeText parse()
    {
        ShapeText shape;
        keyword("SHAPE");
        shape.parentSql = braced();
        keyword("AS");
        shape.parentName = name();
        keyword("APPEND");
        symbol(u'(');
        shape.childSql = braced();
        keyword("AS");
        shape.childName = name();
        keyword("RELATE");
        shape.parentColumn = name();
        keyword("TO");
        shape.childColumn = name();
        symbol(u')');
        skipSpace();
        if (atKeyword("AS")) {
            keyword("AS");
            shape.childName = name();
        }
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == u';')
            ++m_pos;
        skipSpace();
        if (m_pos != m_text.size())
            fail(QCoreApplication::translate("ShapeCommand", "the end of the command"));
        return shape;
    }

private:
    [[noreturn]] void fail(const QString& expected) const
    {
        throw DataError(DataErrors::SyntaxError,
                        QCoreApplication::translate(
                            "ShapeCommand", "The shape command cannot be read: %1 expected at character %2 of \"%3\".")
                            .arg(expected, QString::number(m_pos + 1), m_text));
    }

    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    // Matches case-insensitively and only as a whole word: in "ASX" the letter after AS rejects
    // the match, while a space, a brace or the end of the text accepts it.
    bool atKeyword(const char* word)
    {
        skipSpace();
        const QLatin1String expected(word);
        if (m_text.mid(m_pos, expected.size()).compare(expected, Qt::CaseInsensitive) != 0)
            return false;
        const int after = m_pos + int(expected.size());
        return after >= m_text.size() || !(m_text[after].isLetterOrNumber() || m_text[after] == u'_');
    }

    void keyword(const char* word)
    {
        if (!atKeyword(word))
            fail(QStringLiteral("\"%1\"").arg(QLatin1String(word)));
        m_pos += int(qstrlen(word));
    }

    void symbol(QChar c)
    {
        skipSpace();
        if (m_pos >= m_text.size() || m_text[m_pos] != c)
            fail(QStringLiteral("\"%1\"").arg(c));
        ++m_pos;
    }

    // A name: bare, 'quoted', "quoted", [bracketed] or `back-quoted`.
    QString name()
    {
        skipSpace();
        if (m_pos >= m_text.size())
            fail(QCoreApplication::translate("ShapeCommand", "a name"));
        // A bracket closes with ] and a quote with itself, and the first closing character ends
        // the name. So 'a b' gives a b, and '' is refused as empty.
        const QChar open = m_text[m_pos];
        const QChar close = open == u'[' ? QChar(u']') : open;
        if (open == u'\'' || open == u'"' || open == u'[' || open == u'`') {
            const int end = m_text.indexOf(close, m_pos + 1);
            if (end < 0)
                fail(QCoreApplication::translate("ShapeCommand", "a closing %1").arg(close));
            const QString value = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            if (value.isEmpty())
                fail(QCoreApplication::translate("ShapeCommand", "a name"));
            return value;
        }
        const int start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_'))
            ++m_pos;
        if (m_pos == start)
            fail(QCoreApplication::translate("ShapeCommand", "a name"));
        return m_text.mid(start, m_pos - start);
    }

    // {…}: the SQL inside, braces inside quotes left alone.
    QString braced()
    {
        symbol(u'{');
        const int start = m_pos;
        // Counts nested braces so that inner ones stay in the SQL. Quoted runs are jumped over
        // whole, so in {SELECT '}' FROM t} the quoted brace does not end the query.
        int depth = 1;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos];
            if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
                const int end = m_text.indexOf(c == u'[' ? QChar(u']') : c, m_pos + 1);
                // An unclosed quote stops the scan, and the parser then reports a missing }.
                if (end < 0)
                    break;
                m_pos = end + 1;
                continue;
            }
            if (c == u'{')
                ++depth;
            else if (c == u'}' && --depth == 0) {
                const QString sql = m_text.mid(start, m_pos - start).trimmed();
                ++m_pos;
                if (sql.isEmpty())
                    fail(QCoreApplication::translate("ShapeCommand", "a query inside the braces"));
                return sql;
            }
            ++m_pos;
        }
        m_pos = int(m_text.size());
        fail(QStringLiteral("\"}\""));
    }

    const QString& m_text;
    int m_pos = 0;
};

// The position of the column a relation joins on; a shape naming a column its rows lack is refused.
int relationColumn(const Recordset& rows, const QString& column, const QString& rowsName)
{
    const int position = rows.fieldIndex(column);
    if (position < 0)
        throw DataError(
            DataErrors::UnknownField,
            QCoreApplication::translate("ShapeCommand", "The relation column '%1' is missing from the rows of %2.")
                .arg(column, rowsName));
    return position;
}

}  // namespace

ShapedRows ExecuteShape(const ConnectionPtr& connection, const QString& shapeText)
{
    const ShapeText shape = ShapeParser(shapeText).parse();

    ShapedRows rows;
    rows.parentName = shape.parentName;
    rows.childName = shape.childName;
    rows.parent = std::make_shared<Recordset>();
    rows.parent->open(shape.parentSql, connection, Recordset::adOpenStatic, Recordset::adLockReadOnly);
    rows.child = std::make_shared<Recordset>();
    rows.child->open(shape.childSql, connection, Recordset::adOpenStatic, Recordset::adLockReadOnly);

    const int parentColumn = relationColumn(*rows.parent, shape.parentColumn, shape.parentName);
    const int childColumn = relationColumn(*rows.child, shape.childColumn, shape.childName);

    // Values compare as the store's text: a date relates to the same date, 17 to 17; null to nothing.
    QHash<QString, std::vector<int>> childrenByValue;
    // Child indices go into each value's list in store order, so each parent's list keeps the
    // child query's order: child rows 0 and 2 holding 17 give {0, 2}.
    const int childCount = rows.child->rowCountInStore();
    for (int i = 0; i < childCount; ++i) {
        const QString value = rows.child->textAt(i, childColumn);
        if (!value.isNull())
            childrenByValue[value].push_back(i);
    }
    const int parentCount = rows.parent->rowCountInStore();
    rows.childrenOf.resize(size_t(parentCount));
    // Parents that share a value each get their own copy of the same list. A value that no child
    // holds gives an empty list from value().
    for (int p = 0; p < parentCount; ++p) {
        const QString value = rows.parent->textAt(p, parentColumn);
        if (!value.isNull())
            rows.childrenOf[size_t(p)] = childrenByValue.value(value);
    }
    return rows;
}

ShapedRows ExecuteShapeInSteps(const ConnectionPtr& connection, const QString& shapeText, int step)
{
    const ShapeText shape = ShapeParser(shapeText).parse();

    ShapedRows rows;
    rows.parentName = shape.parentName;
    rows.childName = shape.childName;
    rows.parent = std::make_shared<Recordset>();
    rows.child = std::make_shared<Recordset>();
    // Cursors come from the backend only on an open connection; without them, both queries run as
    // written.
    auto cursors = connection && connection->isOpen()
                       ? connection->backend().shapeCursors(shape.parentSql, shape.childSql)
                       : std::nullopt;
    if (cursors)
        rows.parent->openInSteps(shape.parentSql, connection, std::move(cursors->parent),
                                 std::numeric_limits<int>::max());
    else
        rows.parent->open(shape.parentSql, connection, Recordset::adOpenStatic, Recordset::adLockReadOnly);
    // The parent's column is checked before the child query is opened, so a wrong parent column
    // fails without running the child query.
    const int parentColumn = relationColumn(*rows.parent, shape.parentColumn, shape.parentName);
    // The child starts with a step of 0 rows, and its rows arrive only through fetchMore; the
    // first call is at the end of this function.
    if (cursors)
        rows.child->openInSteps(shape.childSql, connection, std::move(cursors->child), 0);
    else
        rows.child->openInSteps(shape.childSql, connection, 0);
    const int childColumn = relationColumn(*rows.child, shape.childColumn, shape.childName);

    struct Progress {
        QHash<QString, std::vector<int>> parentsByValue;  // the same relation as ExecuteShape's
        int read = 0;                                     // child rows related so far
        int lastParent = -1;                              // the latest parent a child came for
        bool inOrder = true;
        bool complete = false;
    };
    // Held through a shared pointer so all three closures see the same progress however ShapedRows
    // is copied or moved. The closures take the rows as an argument instead of capturing them.
    auto progress = std::make_shared<Progress>();
    const int parentCount = rows.parent->rowCountInStore();
    rows.childrenOf.resize(size_t(parentCount));
    // The reverse of ExecuteShape's map: a child value leads to every parent that holds it.
    for (int p = 0; p < parentCount; ++p) {
        const QString value = rows.parent->textAt(p, parentColumn);
        if (!value.isNull())
            progress->parentsByValue[value].push_back(p);
    }
    rows.fetchMore = [progress, childColumn, step](ShapedRows& shaped, int count) {
        if (progress->complete)
            return true;
        // Reads at least step rows even when the caller asks for fewer. Once the child reports
        // that all rows are read, later calls return true without touching it.
        progress->complete = shaped.child->fetchMore(std::max(count, step));
        const int available = shaped.child->rowCountInStore();
        // read resumes where the last call stopped, so each child row is related exactly once and
        // appended after the earlier ones.
        for (; progress->read < available; ++progress->read) {
            const QString value = shaped.child->textAt(progress->read, childColumn);
            if (value.isNull())
                continue;
            const auto it = progress->parentsByValue.constFind(value);
            if (it == progress->parentsByValue.constEnd())
                continue;
            for (int p : *it) {
                shaped.childrenOf[size_t(p)].push_back(progress->read);
                // Children for parents 0, 0, 1, 3 keep inOrder true; a child for parent 2 after
                // them falls below lastParent 3 and clears it for good.
                if (p < progress->lastParent)
                    progress->inOrder = false;
                progress->lastParent = std::max(progress->lastParent, p);
            }
        }
        return progress->complete;
    };
    rows.hasAllChildrenOf = [progress](int parent) {
        // With lastParent 3 and the rows in order, parents 0 to 2 count as complete, but parent 3
        // may still get children.
        return progress->complete || (progress->inOrder && progress->lastParent > parent);
    };
    rows.childrenInOrder = [progress] { return progress->inOrder; };
    rows.fetchMore(rows, step);
    return rows;
}
