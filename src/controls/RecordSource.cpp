/*
 * A named holder of one record set that bound controls share: it passes the record set to its
 * model, which is made on first request, turns the record set's notifier signals into
 * currentChanged and currentValuesChanged, and offers moves that stop at the ends. m_lastIndex is
 * the current index last announced; SyncCurrent raises currentChanged only when the record set's
 * index differs from it, so every move ends with SyncCurrent. Errors go to the onError callback.
 */
#include "RecordSource.h"

#include "NavigatorBar.h"
#include "RecordsetModel.h"

RecordSource::RecordSource(const QString& name, QObject* parent) : QObject(parent), m_name(name)
{
    setObjectName(name);
}

RecordSource::~RecordSource() = default;

void RecordSource::setCaption(const QString& caption)
{
    m_caption = caption;
    if (m_navigator)
        m_navigator->setCaption(caption);
}

void RecordSource::setRecordset(RecordsetPtr recordset)
{
    // The old record set's notifier is let go first, so its rows no longer raise this source's
    // signals.
    for (QMetaObject::Connection& connection : m_rowConnections)
        disconnect(connection);
    m_recordset = std::move(recordset);
    // The model exists only after model() has been called.
    if (m_model)
        m_model->setRecordset(m_recordset);
    watchRecordset();
    // recordsetChanged goes out before currentChanged, so listeners of the first react before
    // those of the second.
    m_lastIndex = m_recordset ? m_recordset->currentIndex() : -1;
    emit recordsetChanged();
    emit currentChanged();
}

void RecordSource::watchRecordset()
{
    if (!m_recordset)
        return;
    RecordsetNotifier* notifier = m_recordset->notifier();
    // After a reset every row may be another one, so the change is announced even when the index
    // number is the same.
    m_rowConnections[0] = connect(notifier, &RecordsetNotifier::rowsReset, this, [this] {
        m_lastIndex = m_recordset->currentIndex();
        emit currentChanged();
    });
    // An inserted row is announced only if it changed the current index.
    m_rowConnections[1] = connect(notifier, &RecordsetNotifier::rowInserted, this, [this](int) { SyncCurrent(); });
    // A change to the current row's own values raises currentValuesChanged, so bound controls show
    // them without a move.
    m_rowConnections[2] = connect(notifier, &RecordsetNotifier::rowChanged, this, [this](int index) {
        SyncCurrent();
        if (m_recordset && index == m_recordset->currentIndex())
            emit currentValuesChanged();
    });
    // The row that was current may be gone even when the index is the same number.
    m_rowConnections[3] = connect(notifier, &RecordsetNotifier::rowRemoved, this, [this](int) {
        m_lastIndex = m_recordset->currentIndex();
        emit currentChanged();
    });
}

void RecordSource::Refresh()
{
    // Each Refresh opens a new connection and a client-side, dynamic, optimistically locked record
    // set; setRecordset is reached only if both opens return.
    auto connection = std::make_shared<Connection>();
    connection->open(m_connectionString);
    auto recordset = std::make_shared<Recordset>();
    recordset->setCursorLocation(Recordset::adUseClient);
    recordset->open(m_recordSource, connection, Recordset::adOpenDynamic, Recordset::adLockOptimistic);
    setRecordset(recordset);
}

bool RecordSource::hasCurrentRow() const
{
    // A current row needs an open record set that is neither past the end nor before the start.
    return m_recordset && m_recordset->state() == Recordset::adStateOpen && !m_recordset->eof() && !m_recordset->bof();
}

void RecordSource::moveFirst()
{
    // On an empty record set nothing moves, but SyncCurrent still runs.
    if (m_recordset && m_recordset->recordCount() > 0)
        m_recordset->moveFirst();
    SyncCurrent();
}

void RecordSource::movePrevious()
{
    // Without a current row, Previous acts as First and Next as Last.
    if (!hasCurrentRow()) {
        moveFirst();
        return;
    }
    m_recordset->movePrevious();
    // Stepping back from the first row lands on it again, so Previous stops at the first row; Next
    // stops at the last row the same way.
    if (m_recordset->bof())
        m_recordset->moveFirst();
    SyncCurrent();
}

void RecordSource::moveNext()
{
    if (!hasCurrentRow()) {
        moveLast();
        return;
    }
    m_recordset->moveNext();
    if (m_recordset->eof())
        m_recordset->moveLast();
    SyncCurrent();
}

void RecordSource::moveLast()
{
    if (m_recordset && m_recordset->recordCount() > 0)
        m_recordset->moveLast();
    SyncCurrent();
}

void RecordSource::moveTo(int storeIndex)
{
    // An index out of range or equal to the current one is ignored: with 10 rows in store,
    // moveTo(10) leaves the row as it is.
    if (m_recordset && storeIndex >= 0 && storeIndex < m_recordset->rowCountInStore() &&
        storeIndex != m_recordset->currentIndex())
        m_recordset->setCurrentIndex(storeIndex);
    SyncCurrent();
}

void RecordSource::movePastEnd()
{
    // The index one past the last row, such as 10 with 10 rows, leaves the record set with no
    // current row.
    if (m_recordset && m_recordset->currentIndex() >= 0)
        m_recordset->setCurrentIndex(m_recordset->rowCountInStore());
    SyncCurrent();
}

void RecordSource::SyncCurrent()
{
    const int index = m_recordset ? m_recordset->currentIndex() : -1;
    // Calling it when nothing moved raises no signal, so each move can end with it.
    if (index == m_lastIndex)
        return;
    m_lastIndex = index;
    emit currentChanged();
}

RecordsetModel* RecordSource::model()
{
    // Made on the first call and owned by the source; it gets the current record set and reports
    // its errors through the source.
    if (!m_model) {
        m_model = new RecordsetModel(this);
        m_model->setRecordset(m_recordset);
        m_model->onError = [this](const DataError& error) { reportError(error.description()); };
    }
    return m_model;
}

NavigatorBar* RecordSource::navigator(QWidget* parent, const QString& itemName)
{
    // Only the first call makes the bar; later calls return it as is, whatever parent and item
    // name they pass.
    if (!m_navigator) {
        m_navigator = new NavigatorBar(this, itemName, parent);
        m_navigator->setCaption(m_caption);
    }
    return m_navigator;
}

void RecordSource::reportError(const QString& text) const
{
    // Without an onError callback the error text is dropped.
    if (onError)
        onError(text);
}
