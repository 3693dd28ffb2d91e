#pragma once

#include "data/DataError.h"
#include "data/Recordset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class NavigatorBar;
class RecordsetModel;
class QWidget;

// A record source: the binding between one record set and the controls bound to it (text boxes,
// grid, drop-down list), with its own navigator bar. The bound controls show the current row of the
// record set it serves; the record set can be replaced at any time by an already open one.
//
// A record set knows its rows but not who looks at its position, so code that moves the record set
// directly (MoveFirst, Find) calls SyncCurrent() afterwards; the navigator bar and the grid move it
// through the source and need nothing.
class RecordSource : public QObject {
    Q_OBJECT
public:
    enum CommandTypeValue { adCmdText = 1, adCmdTable = 2 };

    explicit RecordSource(const QString& name, QObject* parent = nullptr);
    ~RecordSource() override;

    QString ConnectionString() const { return m_connectionString; }
    void setConnectionString(const QString& text) { m_connectionString = text; }
    int CommandType() const { return m_commandType; }
    void setCommandType(int type) { m_commandType = type; }
    QString RecordSourceText() const { return m_recordSource; }
    void setRecordSourceText(const QString& text) { m_recordSource = text; }
    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);

    void setRecordset(RecordsetPtr recordset);
    RecordsetPtr recordset() const { return m_recordset; }
    // Opens the source text on a connection of its own (ConnectionString) and serves the new record
    // set from then on. Throws DataError.
    void Refresh();

    // Whether the record set stands on a row (not before the first or past the last).
    bool hasCurrentRow() const;

    // Navigation for the bar and the grid. A move that fails to store the pending row throws.
    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();
    void moveTo(int storeIndex);
    // Leaves the current row (storing it first): the record set stands past its last row.
    void movePastEnd();
    // Tells the bound controls that the record set was moved by someone else.
    void SyncCurrent();

    // The adapter model the grid and the drop-down list use; made on first use.
    RecordsetModel* model();

    // The navigator bar: made on first use; the owner places it. itemName names one row for the
    // screen reader ("contact" gives "First contact", "Next contact" ...).
    NavigatorBar* navigator(QWidget* parent, const QString& itemName = QStringLiteral("record"));

    // Reports a data failure of a bound control (a value that does not fit, a refused store):
    // set by the owner window, which shows it through its services. Without it the failure is
    // dropped silently, as a source with no window has no one to tell.
    std::function<void(const QString& text)> onError;
    void reportError(const QString& text) const;

signals:
    void recordsetChanged();
    void currentChanged();        // the current row is another one, or the record set was replaced
    void currentValuesChanged();  // a value of the current row changed
    void userMoved();             // the navigator bar moved the current row

private:
    void watchRecordset();

    QString m_name;
    QString m_connectionString;
    int m_commandType = adCmdTable;
    QString m_recordSource;
    QString m_caption;
    RecordsetPtr m_recordset;
    QMetaObject::Connection m_rowConnections[4];
    int m_lastIndex = -2;
    RecordsetModel* m_model = nullptr;
    QPointer<NavigatorBar> m_navigator;
};
