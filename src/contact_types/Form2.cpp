#include "Form2.h"

#include "controls/DataGrid.h"
#include "controls/NavigatorBar.h"
#include "controls/RecordSource.h"
#include "database/Access1.h"
#include "ui/ErrorTrap.h"
#include "ui/Handbook.h"
#include "ui/WindowBehaviours.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* const ContactTypesSql =
    "SELECT DISTINCTROW [Contact Types].* FROM [Contact Types] ORDER BY [Contact Types].ContactType;";
}

Form2::Form2(Services& services, QWidget* parent) : QDialog(parent), m_services(services)
{
    createControls();
    Form_Load();
}

void Form2::createControls()
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(tr("Contact Types"));
    setAccessibleName(tr("Contact Types"));
    setAccessibleDescription(QStringLiteral("Form2"));
    Handbook::BindHelpKey(this, m_services, QStringLiteral("contact-types"));

    dc3 = new RecordSource(QStringLiteral("dc3"), this);
    dc3->setCaption(tr("Contact Types"));
    dc3->onError = [this](const QString& text) { m_services.message(this, MessageRequest::Refusal(text)); };

    DataGrid1 = new DataGrid(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setAccessibleName(tr("Contact types"));
    DataGrid1->setAccessibleDescription(QStringLiteral("DataGrid1"));
    DataGrid1->viewport()->installEventFilter(this);

    const char* captions[] = {QT_TR_NOOP("Delete Current Type"), QT_TR_NOOP("Add New Type")};
    for (int index = 0; index < 2; ++index) {
        auto* button = new QPushButton(tr(captions[index]), this);
        button->setObjectName(QStringLiteral("PushButton1_%1").arg(index));
        button->setAccessibleName(button->text());
        button->setAccessibleDescription(button->objectName());
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, index] { PushButton1_Click(index); });
        PushButton1[index] = button;
    }
    dc3Navigator = dc3->navigator(this, tr("contact type"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PushButton1[1]);
    buttons->addStretch(1);
    buttons->addWidget(PushButton1[0]);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DataGrid1, 1);
    layout->addLayout(buttons);
    layout->addWidget(dc3Navigator);
    resize(twipsToPixels(5400, this), twipsToPixels(4800, this));

    setTabOrder(DataGrid1, PushButton1[1]);
    setTabOrder(PushButton1[1], PushButton1[0]);
    DataGrid1->setFocus();
}

void Form2::Form_Load()
{
    ApplyButtonFaceColours(this);
    ApplyIcon(this);
    CentreWindow(this);
    m_hover = LoadHoverRule(this, m_services.programFolder());
    for (QPushButton* button : PushButton1)
        m_hover->handOver(button);

    dc3->setConnectionString(Access1::BuildConnectionString(QString(), QString()));
    dc3->setCommandType(RecordSource::adCmdText);
    dc3->setRecordSourceText(QString::fromLatin1(ContactTypesSql));
    // The grid edits the very rows behind the main window's contact-type list.
    dc3->setRecordset(rsContactTypes);
    DataGrid1->setDataSource(dc3);
    DataGrid1->Columns(0).setCaption(QStringLiteral("ContactTypeID"));
    DataGrid1->Columns(0).setVisible(false);
    DataGrid1->Columns(1).setCaption(tr("Contact Type"));
    fitNameColumn();
}

void Form2::fitNameColumn()
{
    if (!dc3->recordset() || DataGrid1->ColumnCount() < 2)
        return;
    DataGrid1->Columns(1).setWidth(pixelsToTwips(DataGrid1->viewport()->width(), this) - 500);
}

// The grid gets its size from the layout only once the window is shown, and again whenever the
// window is resized: the name column follows the grid's own size, not the window's.
bool Form2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DataGrid1->viewport() && event->type() == QEvent::Resize)
        fitNameColumn();
    return QDialog::eventFilter(watched, event);
}

void Form2::PushButton1_Click(int index)
{
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.Form2.PushButton1_Click "));
    int choice = -1;
    trap(100, [&] { choice = index; });
    if (choice == 0) {
        bool atEnd = true;
        trap(102, [&] { atEnd = rsContactTypes->eof() || rsContactTypes->bof(); });
        if (atEnd)
            return;
        QMessageBox::StandardButton answer = QMessageBox::No;
        if (!trap(104, [&] {
                answer = m_services.message(
                    this, MessageRequest::Question(tr("Do you really want to delete this Contact Type ?\r\nFor: %1")
                                                       .arg(DataGrid1->Columns(1).Text())));
            }))
            return;  // no question could be asked: nothing is deleted
        if (answer != QMessageBox::Yes)
            return;
        // A type still used by contacts is refused by the store: that is reported, and "Done." would
        // then be a lie.
        if (trap(106, [&] { dc3->recordset()->deleteCurrent(); }))
            trap(108, [&] { m_services.message(this, MessageRequest::Information(tr("Done."))); });
        trap(110, [&] {
            rsContactTypes->moveFirst();
            dc3->SyncCurrent();
        });
    } else if (choice == 1) {
        // Without a new row the name below would land on the type shown, over its own name.
        if (trap(112, [&] { rsContactTypes->addNew(); })) {
            trap(114, [&] { rsContactTypes->setField(1, tr("New Type")); });
            trap(116, [&] {
                rsContactTypes->update();
                dc3->SyncCurrent();
            });
        }
        trap(118, [&] {
            if (rsContacts && rsContacts->editMode() != Recordset::adEditNone)
                rsContacts->update();
        });
    }
}

void Form2::done(int result)
{
    // A name typed into the grid and not yet stored is stored as the window closes; a refusal is
    // reported and the window stays open so the name is not lost.
    DataGrid1->setFocus();
    if (RecordsetPtr rs = dc3->recordset(); rs && rs->editMode() != Recordset::adEditNone) {
        ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.Form2.Form_Unload "));
        if (!trap(100, [&] { rs->update(); }))
            return;
    }
    QDialog::done(result);
}
