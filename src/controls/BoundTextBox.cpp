#include "BoundTextBox.h"

#include "RecordSource.h"
#include "ui/DisplayFormat.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace {

QVariant currentValue(const RecordSource* source, const QString& field)
{
    if (!source || !source->hasCurrentRow())
        return QVariant();
    return source->recordset()->field(field);
}

// Writes one value into the current row; a refusal is reported and leaves the row as it was.
bool writeValue(RecordSource* source, const QString& field, const QVariant& value)
{
    if (!source || !source->hasCurrentRow())
        return false;
    try {
        source->recordset()->setField(field, value);
    } catch (const DataError& error) {
        source->reportError(error.description());
        return false;
    }
    return true;
}

bool leavesForAnotherControl(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

BoundTextBox::BoundTextBox(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &BoundTextBox::writeTyped);
}

void BoundTextBox::bind(RecordSource* source, const QString& field, const QString& format)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_field = field;
    m_format = format;
    m_dateBox = DisplayFormat::IsDateFormat(format);
    if (source) {
        connect(source, &RecordSource::currentChanged, this, [this] {
            m_dateDirty = false;
            refresh();
        });
        connect(source, &RecordSource::currentValuesChanged, this, &BoundTextBox::refresh);
    }
    refresh();
}

QString BoundTextBox::textFor(bool editing) const
{
    const QVariant value = currentValue(m_source, m_field);
    if (editing && !m_dateBox)
        return DisplayFormat::PlainText(value);
    return DisplayFormat::Apply(value, m_format);
}

void BoundTextBox::refresh()
{
    const bool rowThere = m_source && m_source->hasCurrentRow();
    setReadOnly(!rowThere);
    if (m_dateDirty)
        return;  // the user's date text waits for its check
    const QString shown = textFor(hasFocus());
    if (shown != text())
        setText(shown);
}

void BoundTextBox::writeTyped(const QString& typed)
{
    if (m_dateBox) {
        m_dateDirty = true;
        return;
    }
    if (writeValue(m_source, m_field, typed))
        emit edited();
    else
        refresh();
}

bool BoundTextBox::commitPending()
{
    return !m_dateBox || commitDate();
}

// Returns whether the box may be left: a date was stored, or nothing needed storing.
bool BoundTextBox::commitDate()
{
    if (!m_dateDirty)
        return true;
    const QString typed = text().trimmed();
    const QDate date = DisplayFormat::ReadDate(typed, m_format);
    if (!typed.isEmpty() && !date.isValid()) {
        refuse(tr("\"%1\" is not a date.\r\nPlease type the date like this: %2.")
                   .arg(typed, DisplayFormat::Apply(QDate(1990, 12, 25), m_format)));
        setFocus(Qt::OtherFocusReason);
        selectAll();
        return false;
    }
    m_dateDirty = false;
    if (writeValue(m_source, m_field, date.isValid() ? QVariant(date) : QVariant())) {
        emit edited();
        setText(textFor(hasFocus()));
        return true;
    }
    refresh();
    return true;
}

void BoundTextBox::refuse(const QString& reason)
{
    if (QGuiApplication::mouseButtons() == Qt::NoButton) {
        if (m_source)
            m_source->reportError(reason);
        return;
    }
    // The focus is leaving for a mouse press. A window opened now would take the release with it and
    // leave the pressed control down, to be clicked by the next release alone, without its press and
    // so without leaving this box: a command would run on the row without the date. The press is kept
    // from its target instead, and the reason told once the button is let go.
    m_heldReason = reason;
    if (!m_holdingPress) {
        m_holdingPress = true;
        qApp->installEventFilter(this);
    }
}

bool BoundTextBox::eventFilter(QObject* watched, QEvent* event)
{
    // Only what reaches the controls is held back: the windows themselves keep track of the buttons.
    if (!m_holdingPress || !watched->isWidgetType())
        return QLineEdit::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton)
                return true;
            m_holdingPress = false;
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [this, reason = m_heldReason] {
                if (m_source)
                    m_source->reportError(reason);
            });
            return true;
        default:
            return QLineEdit::eventFilter(watched, event);
    }
}

void BoundTextBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!m_dateDirty && !isReadOnly()) {
        const QString raw = textFor(true);
        if (raw != text())
            setText(raw);
    }
}

void BoundTextBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!leavesForAnotherControl(event->reason()))
        return;
    if (m_dateBox && !commitDate())
        return;
    refresh();
    emit focusLost();
}

void BoundTextBox::keyPressEvent(QKeyEvent* event)
{
    if (m_dateBox && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        commitDate();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

BoundTextArea::BoundTextArea(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_refreshing)
            return;
        if (writeValue(m_source, m_field, toPlainText()))
            emit edited();
        else
            refresh();
    });
}

void BoundTextArea::bind(RecordSource* source, const QString& field)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_field = field;
    if (source) {
        connect(source, &RecordSource::currentChanged, this, &BoundTextArea::refresh);
        connect(source, &RecordSource::currentValuesChanged, this, &BoundTextArea::refresh);
    }
    refresh();
}

void BoundTextArea::refresh()
{
    setReadOnly(!(m_source && m_source->hasCurrentRow()));
    const QString shown = DisplayFormat::PlainText(currentValue(m_source, m_field));
    if (shown == toPlainText())
        return;
    m_refreshing = true;
    setPlainText(shown);
    m_refreshing = false;
}

void BoundTextArea::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (leavesForAnotherControl(event->reason()))
        emit focusLost();
}
