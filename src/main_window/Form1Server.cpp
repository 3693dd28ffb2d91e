/*
 * Saves the current contact and reacts to the server connection watcher. A save that hits a write
 * conflict lists each conflicting field with the user's and the other user's value, then either
 * writes over theirs, drops the edit or leaves it on screen. The watcher's three signals drive the
 * ServerStatus label, a save deferred through m_saveWhenBack, and, when the server is given up, an
 * offer to keep the unsaved edit as a vCard file before the program ends. The handlers share
 * rsContacts, FullName1 and ServerStatus.
 */
#include "Form1.h"

#include "controls/BoundTextBox.h"
#include "controls/RecordSource.h"
#include "database/Access1.h"
#include "formats/ContactExporter.h"
#include "formats/ContactFields.h"
#include "ui/ServerWatch.h"
#include "ui/Services.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSaveFile>

// Loops until update() succeeds or the user decides. Only a write conflict that reports
// conflicting fields is handled here; any other DataError goes to the caller.
Form1::SaveOutcome Form1::saveContact()
{
    for (;;) {
        try {
            rsContacts->update();
            return SaveOutcome::Saved;
        } catch (const DataError& error) {
            // An empty conflict list leaves nothing to show the user, so the error is rethrown as
            // is.
            if (error.number() != DataErrors::WriteConflict || rsContacts->conflict().empty())
                throw;
        }
        switch (m_services.message(this, conflictQuestion())) {
            case QMessageBox::Yes:
                continue;  // the row now reads as theirs: the next update writes this edit over it
            case QMessageBox::No:
                // Taking theirs drops this edit through cancelUpdate() before TookTheirs is
                // returned.
                rsContacts->cancelUpdate();
                dc->SyncCurrent();
                return SaveOutcome::TookTheirs;
            default:
                // Covers Cancel and a closed message box: the edit stays unsaved and still in edit
                // mode.
                return SaveOutcome::Kept;
        }
    }
}

// The caption the form shows for a column (it follows renamed captions), else the column's name.
QString Form1::captionOf(const QString& column) const
{
    // Label1 may hold null entries, and only labels whose buddy is a BoundTextBox bound to the
    // column count. The match ignores case. For example, "&Work phone:" becomes "Work phone".
    for (QLabel* label : Label1) {
        const auto* box = label ? qobject_cast<BoundTextBox*>(label->buddy()) : nullptr;
        if (box && box->dataField().compare(column, Qt::CaseInsensitive) == 0) {
            QString caption = label->text().remove(u'&').trimmed();
            if (caption.endsWith(u':'))
                caption.chop(1);
            return caption;
        }
    }
    // Reached only when no label matched the column.
    if (column.compare(QLatin1String("ContactTypeID"), Qt::CaseInsensitive) == 0)
        return tr("Contact type");
    return column;
}

MessageRequest Form1::conflictQuestion() const
{
    // Dates are shown as yyyy-MM-dd so both sides read the same whatever the locale. Empty values
    // read "(empty)" and others are quoted, so Lee becomes "Lee".
    const auto shown = [](const QVariant& value) {
        const QString text = value.typeId() == QMetaType::QDate ? value.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                                                 : value.toString();
        return text.isEmpty() ? QCoreApplication::translate("Form1", "(empty)")
                              : QLatin1Char('"') + text + QLatin1Char('"');
    };
    QStringList lines;
    for (const Recordset::ConflictField& field : rsContacts->conflict()) {
        // Fields both sides changed show yours and theirs. Fields only the other user changed are
        // listed as staying theirs, since update() keeps them.
        if (field.changedHere)
            lines << tr("  %1: yours %2, theirs %3").arg(captionOf(field.name), shown(field.mine), shown(field.theirs));
        else
            lines << tr("  %1: theirs %2 (you did not change it; it stays theirs)")
                         .arg(captionOf(field.name), shown(field.theirs));
    }
    MessageRequest request;
    request.icon = QMessageBox::Question;
    request.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    // Cancel is the default, so pressing Enter overwrites neither side.
    request.defaultButton = QMessageBox::Cancel;
    request.title = tr("Changed by another user");
    request.text = tr("Another user changed %1 while you were editing it:\r\n").arg(FullName1->text()) +
                   lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") +
                   tr("Keep mine: save your changes over theirs.\r\n"
                      "Take theirs: drop your changes and show theirs.\r\n"
                      "Edit further: keep your changes on screen, not saved yet.");
    // saveContact relies on Yes meaning keep mine and No meaning take theirs; the captions must
    // keep that mapping.
    request.buttonTexts = {{QMessageBox::Yes, tr("Keep mine")},
                           {QMessageBox::No, tr("Take theirs")},
                           {QMessageBox::Cancel, tr("Edit further")}};
    return request;
}

void Form1::watchServer()
{
    ServerWatch& watch = ServerWatch::instance();
    // UniqueConnection lets watchServer run again without handling each signal twice.
    connect(&watch, &ServerWatch::changed, this, &Form1::serverChanged, Qt::UniqueConnection);
    connect(&watch, &ServerWatch::restored, this, &Form1::serverBack, Qt::UniqueConnection);
    connect(&watch, &ServerWatch::givenUp, this, &Form1::serverGone, Qt::UniqueConnection);
    showStoreInStatus();
}

void Form1::showStoreInStatus()
{
    // Without a connection, or on a connection that is not to a server, there is nothing to
    // report.
    if (!cnContacts || !cnContacts->isServer()) {
        ServerStatus->hide();
        return;
    }
    // Clearing the style sheet undoes the highlight serverChanged sets when the server is lost.
    ServerStatus->setStyleSheet(QString());
    ServerStatus->setText(tr("Database: %1").arg(cnContacts->storeDescription()));
    ServerStatus->show();
}

void Form1::serverChanged(bool lost, const QString& text)
{
    // A change that is not a loss restores the normal database description.
    if (!lost) {
        showStoreInStatus();
        return;
    }
    ServerStatus->setStyleSheet(QStringLiteral("QLabel { background: #fff3c4; color: black; }"));
    ServerStatus->setText(text);
    ServerStatus->show();
}

// What waited for the server is done now: the save the user asked for, and the list's refresh.
void Form1::serverBack()
{
    // The deferred save runs only when it was asked for, the record set is open and mid-edit, and
    // no modal window is up. The flag is cleared before the call, so one request saves at most
    // once.
    if (m_saveWhenBack && rsContacts && rsContacts->state() == Recordset::adStateOpen &&
        rsContacts->editMode() != Recordset::adEditNone && !QApplication::activeModalWidget()) {
        m_saveWhenBack = false;
        PushButton1_Click(6);
    }
    // The refresh runs on every restore, whether or not a save was due.
    ContactsChangedElsewhere();
}

void Form1::serverGone(const QString& text)
{
    QString kept;
    // Only an open record set in edit mode holds changes to offer.
    if (rsContacts && rsContacts->state() == Recordset::adStateOpen &&
        rsContacts->editMode() != Recordset::adEditNone) {
        const MessageRequest question = MessageRequest::Question(
            text + QStringLiteral("\r\n\r\n") +
                tr("The changes of %1 are not saved. Keep them in a vCard file beside the program, to import "
                   "later?")
                    .arg(FullName1->text()),
            QMessageBox::Yes);
        // A failed write shows the exception text; kept stays empty, so the final message names no
        // file.
        if (m_services.message(this, question) == QMessageBox::Yes) {
            try {
                kept = keepUnsavedContact();
            } catch (const std::exception& error) {
                m_services.message(this, MessageRequest::Refusal(QString::fromLocal8Bit(error.what())));
            }
        }
        // The edit is dropped in every case, kept or not, before the window closes.
        rsContacts->cancelUpdate();
    }
    m_services.message(
        this, MessageRequest::Refusal(
                  text + QStringLiteral("\r\n\r\n") + tr("Telvarin ends now; start it again when the server is back.") +
                  (kept.isEmpty() ? QString() : QStringLiteral("\r\n") + tr("Your changes are in %1").arg(kept))));
    m_ending = true;
    close();
    endProgram();
}

QString Form1::keepUnsavedContact()
{
    ContactRecord record;
    // Columns missing from the record set (fieldIndex returns -1) are left out of the card.
    for (const QString& column : ContactFields::columns()) {
        const int position = rsContacts->fieldIndex(column);
        if (position >= 0)
            record.values.insert(column, rsContacts->field(position));
    }
    QByteArray card;
    ContactExporter::appendVCard(card, record);
    QString name = FullName1->text().simplified();
    // Whitespace is first collapsed, then each character other than word characters, space and . ,
    // ' - becomes an underscore. For example, "Ann/Bo: Lee" becomes "Ann_Bo_ Lee".
    name.replace(QRegularExpression(QStringLiteral("[^\\w .,'-]")), QStringLiteral("_"));
    // The timestamp runs down to the second, so a second keep of the same contact gets its own
    // file.
    const QString path = QDir(Access1::programFolder())
                             .filePath(tr("Unsaved %1 %2.vcf")
                                           .arg(name.isEmpty() ? tr("contact") : name,
                                                m_services.now().toString(QStringLiteral("yyyy-MM-dd HHmmss"))));
    // QSaveFile only replaces the target on commit(). A failed open, a short write or a failed
    // commit throws a runtime_error, which serverGone reports.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(card) != card.size() || !file.commit())
        throw std::runtime_error(
            tr("The changes could not be written to %1: %2").arg(path, file.errorString()).toStdString());
    return path;
}
