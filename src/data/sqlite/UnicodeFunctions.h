#pragma once

#include <QByteArray>
#include <QByteArrayView>

struct sqlite3;

// SQLite's own `like`, `upper` and `lower` fold ASCII letters only, while the program's searches
// and report groupings must treat "Ångström" like "ÅNGSTRÖM". These replacements work on Unicode
// characters (not bytes) and fold case with Unicode rules; they keep SQLite's NULL semantics. The
// collation NOCASE is replaced by the language's order of names (NameCollation).
// Returns SQLite's result code (SQLITE_OK on success).
int RegisterUnicodeFunctions(sqlite3* handle);

// What the registered `upper` (upper true) or `lower` gives for UTF-8 text.
QByteArray FoldLetterCase(QByteArrayView utf8, bool upper);
