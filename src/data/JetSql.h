#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The program's SQL texts are written in the older engine's dialect: square-bracket and back-quote
// name quoting, DISTINCTROW, double-quoted strings, a trailing semicolon. SQLite reads double quotes
// as names, so the texts pass through this small tokenizer before they reach the store.
namespace JetSql {

struct Token {
    enum Kind { Word, Name, String, Number, Symbol, Space };
    Kind kind = Symbol;
    QString text;      // Word/Number/Symbol/Space: as written; Name: unquoted name; String: unquoted value
    int position = 0;  // of the token's first character
    int length = 0;    // characters taken in the text, quotes included
};

enum class Dialect { Jet, Sqlite };

// Splits SQL into tokens. In the Jet dialect "..." is a string, in SQLite's a name. Never fails: an
// unterminated quote runs to the end of the text, so the store reports the error in its own words.
QList<Token> tokenize(const QString& sql, Dialect dialect = Dialect::Jet);

// The SQLite text of one Jet statement: names quoted with double quotes, strings with single
// quotes, DISTINCTROW and a trailing semicolon dropped, everything else unchanged.
QString toSqlite(const QString& jetSql);

// The PostgreSQL text of one Jet statement. Names (bare or quoted, any letter case) that the
// database knows are written as it spells them (`names`: lower-cased → spelled), quoted; `a like b`
// compares lower-cased text with no escape character, every alphabet folded (through the ICU
// collation when the server has it), so % and _ stay the only wildcards as in the file.
QString toPostgres(const QString& jetSql, const QHash<QString, QString>& names, bool icu);

// "name" with inner double quotes doubled.
QString quoteName(const QString& name);
// 'text' with inner single quotes doubled.
QString quoteString(const QString& text);

// A SELECT over one table (no join, union, grouping or DISTINCT) whose rows can be written back.
struct SingleTable {
    QString table;            // unquoted table name as written
    QString qualifier;        // the alias, or the table name: what qualifies its rowid
    int selectListStart = 0;  // character position in the SQLite text right after SELECT
};
// Reads an SQLite text (as toSqlite returns it).
std::optional<SingleTable> singleTableOf(const QString& sqliteSql);

// "Contacts", "[Contact Types]", "`Calls`", "Contact Types": the unquoted table name when the source
// of a record set is a table rather than a query; nothing for SQL text.
std::optional<QString> tableNameOf(const QString& source);

}  // namespace JetSql
