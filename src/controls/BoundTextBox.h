#pragma once

#include "RecordSource.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

// A single-line text box bound to one field of a record source's current row.
//
// While the box does not have the focus it shows the value through its display format; while the user
// edits it shows the value as stored. Only what the user types is written to the row (on every
// keystroke), so a phone number stored as digits is never rewritten into its display form by an edit
// elsewhere. A box with a date format writes when the user leaves it or presses Enter: text that is no
// date is refused with a clear message, the focus comes back and the row keeps its old value.
// Without a current row the box is empty and read-only.
class BoundTextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit BoundTextBox(QWidget* parent = nullptr);

    void bind(RecordSource* source, const QString& field, const QString& format = QString());
    RecordSource* dataSource() const { return m_source; }
    QString dataField() const { return m_field; }
    QString displayFormat() const { return m_format; }

    // Shows the current row's value again (the source calls it when the row moves or changes).
    void refresh();
    // Passes on text typed but not yet written (a date waits until the box is left), for whoever
    // stores the row without the box being left, such as the closing of the window. False when the
    // text was refused: the user has been told and the box keeps the text and the focus.
    bool commitPending();

signals:
    void edited();     // the user changed the text (after it was written to the row)
    void focusLost();  // the box lost the focus to another control of the program

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void writeTyped(const QString& text);
    bool commitDate();
    void refuse(const QString& reason);
    QString textFor(bool editing) const;

    QPointer<RecordSource> m_source;
    QString m_field;
    QString m_format;
    bool m_dateBox = false;
    bool m_dateDirty = false;
    bool m_holdingPress = false;  // a mouse press that tried to leave a refused date is kept from its target
    QString m_heldReason;
};

// A multi-line text box bound to one field: written on every change the user makes.
class BoundTextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit BoundTextArea(QWidget* parent = nullptr);

    void bind(RecordSource* source, const QString& field);
    RecordSource* dataSource() const { return m_source; }
    QString dataField() const { return m_field; }
    QString text() const { return toPlainText(); }

    void refresh();

signals:
    void edited();
    void focusLost();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPointer<RecordSource> m_source;
    QString m_field;
    bool m_refreshing = false;
};
