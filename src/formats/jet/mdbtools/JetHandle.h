#pragma once

#include <QList>
#include <QString>

#include <glib.h>  // before mdbtools.h, outside its extern "C"
#include <mdbtools.h>

// One open Jet or ACE file in mdbtools' library, read-only. Every table being read has a handle of
// its own: the library reads pages into a buffer of the handle, so two tables read in turns through
// one handle would overwrite each other's rows. Only telvarin-jet-reader runs this (see JetReader).
class JetHandle {
public:
    // Checks the file before the library sees it, so that each kind of failure gets a message a
    // user can act on. Throws DataError.
    explicit JetHandle(const QString& path);
    ~JetHandle();
    JetHandle(const JetHandle&) = delete;
    JetHandle& operator=(const JetHandle&) = delete;

    MdbHandle* get() const { return m_mdb; }
    const QString& path() const { return m_path; }
    // MDB_VER_JET3, MDB_VER_JET4, MDB_VER_ACCDB_2007 …
    int version() const;
    bool isJet3() const { return version() == MDB_VER_JET3; }
    // "Jet 4 (Access 2000–2003)" and the like.
    QString formatName() const;

    // The user's tables: no system tables, no linked ones, no queries.
    QList<MdbCatalogEntry*> userTables() const;
    // Exact name first, then the same name in any letter case; null when there is none.
    MdbCatalogEntry* userTable(const QString& name) const;

private:
    QString m_path;
    MdbHandle* m_mdb = nullptr;
};
