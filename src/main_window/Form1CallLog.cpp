#include "Form1.h"

#include "controls/DataGrid.h"
#include "controls/RecordSource.h"
#include "database/Access1.h"
#include "ui/Services.h"

namespace {
const QString CallsSql = QStringLiteral("Select ContactID,CallDate,CallTime,Subject,Notes FROM Calls Where ContactID=");
}

// The calls of one contact; with no contact current, a source that selects no call at all.
QString Form1::callsSource(const QVariant& key) const
{
    return CallsSql + (key.isNull() ? QStringLiteral("Null") : QString::number(key.toLongLong()));
}

// Notes typed for a call are kept when the call log is reopened or the program ends, as they are
// when the grid moves to another call. Returns false when the store refused them (reported).
bool Form1::storePendingCall()
{
    if (!rsCalls || rsCalls->state() != Recordset::adStateOpen || rsCalls->editMode() == Recordset::adEditNone)
        return true;
    try {
        rsCalls->update();
    } catch (const DataError& error) {
        showDataError(error.description());
        return false;
    }
    return true;
}

void Form1::SetCalls(bool /*start*/)
{
    QVariant key;
    if (hasCurrentContact()) {
        key = rsContacts->field(QStringLiteral("ContactID"));
        // A new row whose key the store has not given yet: the grid keeps what it shows.
        if (key.isNull())
            return;
    }
    if (!storePendingCall())
        rsCalls->cancelUpdate();
    rsCalls.reset();
    const QString source = callsSource(key);
    // Opening reads the calls: the log is queried once per contact change.
    openShared(rsCalls, source);
    dc1->setRecordSourceText(source);
    // The grid stays on dc1 and follows its model's reset: detaching and attaching it again made the
    // view rebuild its headers and selection for every call, the larger part of a click on a contact
    // with thousands of calls.
    dc1->setRecordset(rsCalls);
    if (DataGrid1->dataSource() != dc1)
        DataGrid1->setDataSource(dc1);
    DataGrid1->Columns(0).setVisible(false);
    DataGrid1->Columns(1).setNumberFormat(QStringLiteral("short date"));
    DataGrid1->Columns(1).setCaption(tr("Call Date"));
    DataGrid1->Columns(2).setNumberFormat(QStringLiteral("h:mm AM/PM"));
    DataGrid1->Columns(2).setCaption(tr("Call Time"));
    DataGrid1->Columns(3).setCaption(tr("Subject"));
    DataGrid1->Columns(3).setWidth(5000);
    DataGrid1->Columns(4).setVisible(false);
    m_callsKey = key;
}

// A row started on the grid's new-row line gets the same values as one from "Add New Call". A row
// that cannot get its contact is dropped: a call of no contact is never stored.
void Form1::DataGrid1_OnAddNew()
{
    const QDateTime now = m_services.now();
    try {
        if (!hasCurrentContact())
            throw DataError(DataErrors::NoCurrentRecord, tr("There is no current contact to log a call for."));
        DataGrid1->Columns(QStringLiteral("CallTime"))
            .setValue(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        DataGrid1->Columns(QStringLiteral("ContactID")).setValue(rsContacts->field(QStringLiteral("ContactID")));
        DataGrid1->Columns(QStringLiteral("CallDate")).setValue(now.date());
    } catch (const DataError& error) {
        if (dc1->recordset())
            dc1->recordset()->cancelUpdate();
        dc1->SyncCurrent();
        showDataError(error.description());
    }
}
