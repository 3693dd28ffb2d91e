#include "Form1.h"

#include "controls/BoundTextBox.h"
#include "controls/RecordSource.h"
#include "database/Access1.h"
#include "ui/Services.h"
#include "ui/WindowBehaviours.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

void Form1::Text1_Change(int index)
{
    if (index != 0 && index != 1)
        return;
    if (!hasCurrentContact())
        return;
    SetFullName();
}

void Form1::Text1_LostFocus(int /*index*/)
{
    if (hasCurrentContact())
        SetFullName();
}

// A bound control could not write what the user did; nothing was stored.
void Form1::showDataError(const QString& text)
{
    m_services.message(this, MessageRequest::Refusal(text));
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        for (int index = 0; index < int(PushButton1.size()); ++index)
            if (watched == PushButton1[index] && mnuCommand[index])
                followButtonState(index);
    }
    const bool isCaption = std::find(Label1.begin(), Label1.end(), watched) != Label1.end();
    if (event->type() == QEvent::MouseButtonPress && (isCaption || watched == FullName1)) {
        if (m_hover)
            m_hover->normal();
    } else if (event->type() == QEvent::MouseButtonDblClick && isCaption) {
        // The caption's tooltip promises it: a double click renames the captions.
        PushButton1_Click(8);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A date typed into a box that has not been left has not reached the row yet, yet it is part of the
// contact that a command or the closing works on: the window may have been closed, or the button
// pressed through the accessibility interface or while the window was not active, all without the box
// losing the focus.
bool Form1::commitTypedText()
{
    for (QWidget* widget : Text1) {
        if (auto* box = qobject_cast<BoundTextBox*>(widget); box && !box->commitPending())
            return false;
    }
    return true;
}

bool Form1::Form_QueryUnload()
{
    // A date the box refuses keeps the program open with the text, as a failed store does.
    if (!commitTypedText())
        return false;
    if (rsContacts && rsContacts->state() == Recordset::adStateOpen &&
        rsContacts->editMode() != Recordset::adEditNone) {
        const MessageRequest request = MessageRequest::Question(
            tr("  Contact is changed.\r\nDo you want to save your changes for \r\n%1\r\n (choose Yes or No).")
                .arg(FullName1->text()),
            QMessageBox::Yes);
        if (m_services.message(this, request) == QMessageBox::Yes) {
            try {
                if (saveContact() == SaveOutcome::Kept)
                    return false;  // "edit further": the window stays with the edit
            } catch (const DataError& error) {
                // Ending now would lose the edit the user just asked to keep.
                showDataError(error.description() + QStringLiteral("\r\n\r\n") +
                              tr("The changes of %1 are not saved. Telvarin stays open so that you can correct them.")
                                  .arg(FullName1->text()));
                return false;
            }
        } else {
            rsContacts->cancelUpdate();
        }
    }
    return storePendingCall();
}

void Form1::closeEvent(QCloseEvent* event)
{
    if (m_ending) {
        event->accept();
        return;
    }
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    m_ending = true;
    event->accept();
    endProgram();
}
