#pragma once

#include <QString>

struct sqlite3;

// Whole-file copies of the SQLite store through SQLite's online backup, page by page, while other
// connections go on reading and writing: the copy is the database as of one moment. Only the file
// backend uses these (its own folder is the only place that touches SQLite's C API).
namespace SqliteBackup {

// Copies the open database into a new file `target` (replaced if there), checks the copy with
// PRAGMA quick_check and removes it again when the check fails. Throws DataError.
void CopyTo(sqlite3* source, const QString& target);
// Whether `file` is a SQLite database that passes PRAGMA quick_check and holds Contacts; the reason
// when it is not (empty when it is). Opens it read-only: the file is never changed.
QString CheckFile(const QString& file);
// Replaces the contents of the open database with those of `file` (checked first), in one step that
// other connections see as a single change. Throws DataError with nothing changed.
void CopyInto(const QString& file, sqlite3* target);

}  // namespace SqliteBackup
