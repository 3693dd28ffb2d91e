/*
 * Opens an Access file for reading through mdbtools, after checks of its own: the file must exist,
 * not be a folder, open for reading, carry a Jet header and have a version byte no newer than ACE
 * 17. The library then opens the file and reads its catalog of tables. A failure at any step
 * throws a DataError naming the file. Later calls read the version from the open handle and look
 * user tables up in the catalog; the entries they return point into that catalog.
 */
#include "JetHandle.h"

#include "data/DataError.h"
#include "formats/jet/JetReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

// Gives the name used both in messages and by formatName(); a version outside the known ones is
// named by its number.
QString versionName(int version)
{
    switch (version) {
        case MDB_VER_JET3:
            return QStringLiteral("Jet 3 (Access 97)");
        case MDB_VER_JET4:
            return QStringLiteral("Jet 4 (Access 2000-2003)");
        case MDB_VER_ACCDB_2007:
            return QStringLiteral("ACE 12 (Access 2007)");
        case MDB_VER_ACCDB_2010:
            return QStringLiteral("ACE 14 (Access 2010)");
        case MDB_VER_ACCDB_2013:
            return QStringLiteral("ACE 15 (Access 2013)");
        case MDB_VER_ACCDB_2016:
            return QStringLiteral("ACE 16 (Access 2016)");
        case MDB_VER_ACCDB_2019:
            return QStringLiteral("ACE 17 (Access 2019)");
        default:
            return QCoreApplication::translate("JetHandle", "an unknown version (%1)").arg(version);
    }
}

}  // namespace

JetHandle::JetHandle(const QString& path) : m_path(path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw DataError(DataErrors::FileNotFound,
                        QCoreApplication::translate("JetHandle", "Could not find file '%1'.").arg(path));
    if (info.isDir())
        throw DataError(DataErrors::NotADatabase,
                        QCoreApplication::translate("JetHandle", "'%1' is a folder, not a database file.").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(DataErrors::ReadOnly,
                        QCoreApplication::translate("JetHandle", "The file '%1' cannot be read: %2.")
                            .arg(path, file.errorString()));
    // Only the header is read here, and the file is closed again before the library opens it by
    // its absolute path.
    const QByteArray header = file.read(JetReader::kHeaderSize);
    file.close();
    if (!JetReader::HasJetHeader(header))
        throw DataError(
            DataErrors::NotADatabase,
            QCoreApplication::translate("JetHandle", "'%1' is not an Access database (.mdb or .accdb file).")
                .arg(path));
    // A single header byte holds the version. A version beyond the newest one the library names is
    // refused here, so the library never sees such a file.
    const int version = quint8(header.at(0x14));
    if (version > MDB_VER_ACCDB_2019)
        throw DataError(DataErrors::NotADatabase,
                        QCoreApplication::translate("JetHandle",
                                                    "'%1' is an Access database of %2, which this program cannot read.")
                            .arg(path, versionName(version)));
    // Opened without MDB_WRITABLE: the library opens the file for reading only.
    m_mdb = mdb_open(QFile::encodeName(info.absoluteFilePath()).constData(), MDB_NOFLAGS);
    if (!m_mdb)
        throw DataError(
            DataErrors::NotADatabase,
            QCoreApplication::translate("JetHandle",
                                        "'%1' could not be read as an Access database of %2: it may be damaged or "
                                        "encrypted.")
                .arg(path, versionName(version)));
    // The handle is closed by hand because a throwing constructor runs no destructor; clearing
    // m_mdb keeps nothing pointing at the closed handle.
    if (!mdb_read_catalog(m_mdb, MDB_TABLE)) {
        mdb_close(m_mdb);
        m_mdb = nullptr;
        throw DataError(
            DataErrors::NotADatabase,
            QCoreApplication::translate("JetHandle",
                                        "The list of tables of '%1' could not be read: the file may be damaged or "
                                        "encrypted.")
                .arg(path));
    }
}

JetHandle::~JetHandle()
{
    if (m_mdb)
        mdb_close(m_mdb);
}

int JetHandle::version() const
{
    // m_mdb is never null here, since the constructor throws rather than finishing without it.
    return int(m_mdb->f->jet_version);
}

QString JetHandle::formatName() const
{
    return versionName(version());
}

QList<MdbCatalogEntry*> JetHandle::userTables() const
{
    QList<MdbCatalogEntry*> tables;
    // A missing catalog gives an empty list, because the condition is tested before each entry;
    // only table entries the library counts as user tables are kept.
    for (guint i = 0; m_mdb->catalog && i < m_mdb->catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            tables.append(entry);
    }
    return tables;
}

MdbCatalogEntry* JetHandle::userTable(const QString& name) const
{
    const QList<MdbCatalogEntry*> tables = userTables();
    // Two passes: an exact match anywhere wins over a case-insensitive one, so asking for 'Orders'
    // finds 'Orders' even when 'ORDERS' comes first; with neither, nullptr.
    for (Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive})
        for (MdbCatalogEntry* entry : tables)
            if (QString::fromUtf8(entry->object_name).compare(name, sensitivity) == 0)
                return entry;
    return nullptr;
}
