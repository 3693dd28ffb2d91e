#pragma once

#include "Connection.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class RowCursor;
class RowStore;

// Tells listeners (models of bound controls) that the rows shared by a record set and its clones
// changed. Positions are indices into the shared row list, the same for every clone.
class RecordsetNotifier : public QObject {
    Q_OBJECT
signals:
    void rowsReset();             // open, requery, close
    void rowInserted(int index);  // AddNew through any clone
    void rowChanged(int index);   // a field set, an update stored, a cancel
    void rowRemoved(int index);   // Delete through any clone
    // Sent just before the change, for models that must announce it (beginInsertRows …).
    void rowAboutToBeInserted(int index);
    void rowAboutToBeRemoved(int index);
};

// A client-side record set: all rows are read into memory at open. Clones share the rows (adds,
// changes and deletes through one are seen by the others) and keep their own position.
//
// Editing follows the classic cursor model: setField on the current row starts an edit
// (editMode() == adEditInProgress), addNew appends a row in adding mode (adEditAdd), update()
// stores the pending change (a new row gets its auto-assigned key), cancelUpdate() drops it.
// Moving to another row with pending changes stores them first. Updates are optimistic: the
// UPDATE names the row's values as read, so a row changed through another connection meanwhile
// is not overwritten: update() throws DataError WriteConflict and keeps the pending values.
//
// Rows can be written only when the source is a table name or a single-table SELECT; the
// table's rowid identifies a row.
class Recordset {
public:
    enum CursorLocation { adUseServer = 2, adUseClient = 3 };
    enum CursorType { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
    enum LockType { adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3 };
    enum EditModeValue { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2, adEditDelete = 4 };
    enum StateValue { adStateClosed = 0, adStateOpen = 1 };

    Recordset();
    ~Recordset();  // drops a pending change: releasing is not storing (call update() first)
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    void setCursorLocation(CursorLocation location) { m_location = location; }
    // source: a table name ("Contacts", "[Contact Types]") or Jet SQL text.
    void open(const QString& source, ConnectionPtr connection, CursorType cursor = adOpenStatic,
              LockType lock = adLockReadOnly);
    void requery();
    void close();  // stores a pending change first; a no-op when closed
    // Opens read-only, reading only the first `rows` rows; fetchMore reads about `rows` more and
    // returns true once the last row is read (the statement is then released). For long reports
    // whose first pages can show before the rest is read. The record count grows as rows come.
    void openInSteps(const QString& source, ConnectionPtr connection, int rows);
    // The same, with the rows of `source` read from a cursor the store gave for it.
    void openInSteps(const QString& source, ConnectionPtr connection, std::unique_ptr<RowCursor> cursor, int rows);
    bool fetchMore(int rows);
    bool isFetchComplete() const { return !m_stepping; }
    int state() const;
    std::shared_ptr<Recordset> clone() const;

    // Navigation. After open the first row is current (or EOF when there is none).
    int recordCount() const;
    bool eof() const;  // past the last row, or no rows
    bool bof() const;  // before the first row, or no rows
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    int absolutePosition() const;  // 1-based among the live rows, 0 when on no row
    void setAbsolutePosition(int position);
    // "contactid=17": first row from the current one on (included) whose column equals the value;
    // none found leaves the record set past its last row. Columns any letter case; numbers or
    // 'quoted' texts.
    void find(const QString& criterion);

    // Fields of the current row. Names in any letter case; positions from 0.
    int fieldCount() const;
    QString fieldName(int position) const;
    int fieldIndex(const QString& name) const;  // -1 when missing
    QStringList fieldNames() const;
    // Null QVariant for an empty column. Date columns give QDate, time columns QTime,
    // integer columns qlonglong, everything else QString.
    QVariant field(const QString& name) const;
    QVariant field(int position) const;
    // Text given for a date or time column is parsed (ISO, the locale's short and long
    // formats); text that is no date throws DataError TypeMismatch and changes nothing.
    // An empty text stores null.
    void setField(const QString& name, const QVariant& value);
    void setField(int position, const QVariant& value);

    void addNew();
    // Stores the pending change. Sent again after a lost answer (the server restarted in between), it
    // finds the change it made rather than making it twice.
    void update();
    void cancelUpdate();
    void deleteCurrent();  // deletes the current row only, in the store at once
    int editMode() const;

    // A field of the row that another user changed since it was read, found by the last update()
    // that failed with WriteConflict: what this record set would store and what is stored now.
    struct ConflictField {
        QString name;
        QVariant mine;
        QVariant theirs;
        bool changedHere = false;  // a pending value of this record set (else only theirs changed)
    };
    const std::vector<ConflictField>& conflict() const { return m_conflict; }

    // For models: the rows as the shared store holds them. A row index stays valid until the row
    // is removed. Deleted rows are gone from the store.
    int rowCountInStore() const;
    int currentIndex() const;                                       // index into the store, -1 on BOF/EOF
    void setCurrentIndex(int index);                                // moves (storing pending changes first)
    QVariant valueAt(int index, int column) const;                  // pending values included
    void setValueAt(int index, int column, const QVariant& value);  // moves there, then setField
    // The notifier of the rows this record set shares with its clones. It stays the same for the
    // record set's life unless the record set is closed or reopened while clones share its rows.
    RecordsetNotifier* notifier() const;
    // The value as text, the way the store holds it (dates "yyyy-MM-dd", times "HH:mm:ss"), pending
    // values not included; a null QString for null. Cheap: no QVariant.
    QString textAt(int index, int column) const;
    // Bytes the shared rows take in memory.
    qint64 memoryUsage() const;

    ConnectionPtr activeConnection() const { return m_connection; }
    QString source() const { return m_source; }
    bool isUpdatable() const;

private:
    friend class RowStore;
    struct Pending {
        bool active = false;
        bool adding = false;
        int index = -1;              // the row being edited or added
        int returnIndex = -1;        // where cancelling an added row goes back to
        QMap<int, QVariant> values;  // column → store-ready value
        std::optional<qint64> key;   // a new row's key, reserved from the store before its first insert
    };

    // What every open does first: a closed record set on its own rows, bound to the connection.
    void prepareOpen(const QString& source, ConnectionPtr connection, CursorType cursor, LockType lock);
    void storePending();
    void requireCurrent() const;
    void requireOpen() const;
    void requireWritable() const;
    int requirePosition(int position) const;
    int requireName(const QString& name) const;
    void load(const std::shared_ptr<RowStore>& store);
    void attach(const std::shared_ptr<RowStore>& store);
    void detach();
    void rowRemovedFromStore(int index);
    void insertPending();
    void updatePending();
    QByteArray readBack(qint64 rowid);
    QByteArray storedEarlier(qint64 key);
    QVariant pendingOrStored(int index, int column) const;

    std::shared_ptr<RowStore> m_store;
    ConnectionPtr m_connection;
    QString m_source;
    CursorLocation m_location = adUseClient;
    CursorType m_cursor = adOpenStatic;
    LockType m_lock = adLockReadOnly;
    int m_current = -1;  // index into the store; -1 with m_afterEnd deciding EOF or BOF
    bool m_afterEnd = true;
    bool m_open = false;
    bool m_writable = false;
    Pending m_pending;
    std::vector<ConflictField> m_conflict;
    std::unique_ptr<RowCursor> m_stepping;  // the rows still to read of openInSteps
};

using RecordsetPtr = std::shared_ptr<Recordset>;
