/*
 * Builds the main window: the contact list, the tool and command buttons, the name heading, a
 * three-page record form and the contacts navigator. Each box is bound to a field of the
 * RecordSource dc; the call grid and call notes are bound to dc1, and the contact-type list draws
 * its rows from dc2. Buttons, captions and boxes are kept by index in PushButton1, Label1 and
 * Text1. A button's index is the number RunCommand receives, and a box's index is the one
 * Text1_Change and Text1_LostFocus receive. The constructor builds the controls, then the menu
 * bar, then the tab order and the caption keys, which need both.
 */
#include "Form1.h"

#include "CaptionLabel.h"

#include "app/Splash.h"
#include "controls/BoundTextBox.h"
#include "controls/DataCombo.h"
#include "controls/DataGrid.h"
#include "controls/ListView.h"
#include "controls/NavigatorBar.h"
#include "controls/RecordSource.h"
#include "database/Access1.h"
#include "telephony/Softphone.h"
#include "telephony_windows/CallerWindow.h"
#include "ui/DisplayFormat.h"
#include "ui/Mnemonics.h"
#include "ui/Services.h"
#include "ui/WindowBehaviours.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The bold Arial of the window (9 points), the buttons (11.25), the call grid (9.75) and the name
// heading (27.75).
QFont arialBold(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// The readable name goes to the screen reader's name, and the control's system name goes to its
// description.
void describe(QWidget* widget, const QString& name, const QString& systemName)
{
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(systemName);
}

// A sunken horizontal rule, named for the screen reader as a separator.
QFrame* separator(QWidget* parent, const QString& name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    describe(line, QCoreApplication::translate("Form1", "Separator"), name);
    return line;
}

}  // namespace

Form1::Form1(Services& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("Form1"));
    setAccessibleDescription(QStringLiteral("Form1"));
    setFont(arialBold(9));
    // The program's end and the showing of a modal dialog are held in members; these defaults
    // leave the event loop with 0 and run the dialog's own loop, returning its result.
    endProgram = [] { QCoreApplication::exit(0); };
    showModal = [](QDialog& dialog) { return dialog.exec(); };

    dc = new RecordSource(QStringLiteral("dc"), this);
    dc->setCaption(tr("Contacts"));
    dc1 = new RecordSource(QStringLiteral("dc1"), this);
    dc1->setCaption(tr("Calls"));
    dc2 = new RecordSource(QStringLiteral("dc2"), this);
    // Every record source reports its data errors through showDataError.
    for (RecordSource* source : {dc, dc1, dc2})
        source->onError = [this](const QString& text) { showDataError(text); };

    // setTabOrders and assignMnemonics need every box and caption that createControls makes;
    // assignMnemonics also reads the menu bar's letters, so createMenuBar must run before it.
    createControls();
    createMenuBar();
    setTabOrders();
    assignMnemonics();
    // The menu bar sits above the record form, whose area keeps its size: the window grows by the bar.
    resize(twipsToPixels(10800, this), twipsToPixels(10410, this) + MenuBar->sizeHint().height());
}

// The shared record sets live as long as the window that opened them: released here, while the
// database driver still exists, rather than among the program's last static destructors.
Form1::~Form1()
{
    // The backup thread is waited for before it is deleted, since destroying a QThread that is
    // still running ends the program.
    if (m_dailyBackup) {
        m_dailyBackup->wait();
        delete m_dailyBackup;
    }
    ListView1->Clear();  // the list holds the rows it shows
    // The record sets are released first and cnContacts last.
    rsList.reset();
    rsCalls.reset();
    rsContacts.reset();
    rsContactTypes.reset();
    cnContacts.reset();
}

void Form1::createControls()
{
    // The outer layout has no margins, so the navigator and the status lines span the whole width.
    // Only the inner layout, which takes all the spare height, has margins, with half a margin at
    // the bottom.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* content = new QVBoxLayout;
    const int margin = twipsToPixels(120, this);
    content->setContentsMargins(margin, margin, margin, margin / 2);
    content->setSpacing(twipsToPixels(90, this));
    outer->addLayout(content, 1);

    ListView1 = new ListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    describe(ListView1, tr("Contact list"), QStringLiteral("ListView1"));
    // The Address ID column is given width 1, against 1440 to 2000 for the others.
    ListView1->setColumns(
        {tr("Address ID"), tr("FirstName"), tr("Lastname"), tr("Address"), tr("City"), tr("Region"), tr("Country")},
        {1, 1500, 1500, 2000, 1440, 1500, 1500});
    connect(ListView1, &ListView::Click, this, &Form1::ListView1_Click);
    // Delete in the list deletes the contact of the selected row, as "Delete Current Contact" does.
    auto* deleteKey = new QAction(ListView1);
    deleteKey->setObjectName(QStringLiteral("ListView1Delete"));
    deleteKey->setShortcut(QKeySequence::Delete);
    // With WidgetShortcut, Delete acts only while the list has the focus, so the key keeps its
    // usual meaning in the text boxes.
    deleteKey->setShortcutContext(Qt::WidgetShortcut);
    ListView1->addAction(deleteKey);
    connect(deleteKey, &QAction::triggered, this, [this] { RunCommand(2); });
    // The list is at least seven text lines tall.
    ListView1->setMinimumHeight(ListView1->fontMetrics().height() * 7);
    content->addWidget(ListView1, 3);

    auto* toolRow = new QHBoxLayout;
    // These are command numbers 7, 8 and 4; the stretches spread the three buttons across the row.
    toolRow->addWidget(createButton(7, tr("Search ")));
    toolRow->addStretch(1);
    toolRow->addWidget(createButton(8, tr("Edit Labels")));
    toolRow->addStretch(1);
    toolRow->addWidget(createButton(4, tr("Edit Contact Types")));
    content->addLayout(toolRow);

    FullName1 = new QLabel(QStringLiteral("FullName1"), this);
    FullName1->setObjectName(QStringLiteral("FullName1"));
    FullName1->setFont(arialBold(27.75));
    FullName1->setTextFormat(Qt::PlainText);
    FullName1->setAutoFillBackground(true);
    // Events for the heading pass through Form1's eventFilter first, as the captions' events do.
    FullName1->installEventFilter(this);
    // Shows data: its text, the contact's name, is what a screen reader must read.
    FullName1->setAccessibleDescription(QStringLiteral("FullName1"));
    content->addWidget(FullName1);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    describe(SSTab1, tr("Record form"), QStringLiteral("SSTab1"));
    SSTab1->addTab(createGeneralPage(), tr("General"));
    SSTab1->addTab(createCallsPage(), tr("Calls"));
    SSTab1->addTab(createAdditionalPage(), tr("Additional Info"));
    content->addWidget(SSTab1, 7);

    auto* commandRow = new QHBoxLayout;
    // Each of the four command buttons takes an equal share of the row's width.
    commandRow->addWidget(createButton(3, tr("Create New Contact")), 1);
    commandRow->addWidget(createButton(2, tr("Delete Current Contact")), 1);
    commandRow->addWidget(createButton(6, tr("Save Contact")), 1);
    commandRow->addWidget(createButton(5, tr("View Reports")), 1);
    content->addLayout(commandRow);

    dcNavigator = dc->navigator(this, tr("contact"));
    dcNavigator->setObjectName(QStringLiteral("dc"));
    describe(dcNavigator, tr("Contacts navigator"), QStringLiteral("dc"));
    dcNavigator->setFixedHeight(twipsToPixels(375, this));
    outer->addWidget(dcNavigator);

    ServerStatus = new QLabel(this);
    ServerStatus->setObjectName(QStringLiteral("ServerStatus"));
    ServerStatus->setAccessibleDescription(QStringLiteral("ServerStatus"));
    ServerStatus->setTextFormat(Qt::PlainText);
    ServerStatus->setWordWrap(true);
    ServerStatus->setContentsMargins(margin, 2, margin, 2);
    // The status lines use the window font's family and size, but they are not bold.
    ServerStatus->setFont(QFont(font().family(), font().pointSize(), QFont::Normal));
    ServerStatus->hide();  // a file needs no line of its own
    outer->addWidget(ServerStatus);
    TelephonyStatus = new QLabel(this);
    TelephonyStatus->setObjectName(QStringLiteral("TelephonyStatus"));
    TelephonyStatus->setAccessibleDescription(QStringLiteral("TelephonyStatus"));
    TelephonyStatus->setTextFormat(Qt::PlainText);
    TelephonyStatus->setWordWrap(true);
    TelephonyStatus->setContentsMargins(margin, 2, margin, 2);
    TelephonyStatus->setFont(QFont(font().family(), font().pointSize(), QFont::Normal));
    TelephonyStatus->hide();  // shown once a softphone link is set up
    outer->addWidget(TelephonyStatus);
    // The bar moves the record form; the name heading and the call log go with it.
    connect(dc, &RecordSource::userMoved, this, &Form1::SetFullName);
}

QLabel* Form1::createCaption(int index, const QString& caption)
{
    auto* label = new CaptionLabel(caption, this);
    // Caption 12, for example, is named "Label1_12", and the same name serves as its accessible
    // description.
    label->setObjectName(QStringLiteral("Label1_%1").arg(index));
    label->setAccessibleDescription(label->objectName());
    label->setTextFormat(Qt::PlainText);
    label->installEventFilter(this);
    Label1[index] = label;
    return label;
}

QWidget* Form1::createTextBox(int index, const QString& field, const QString& format)
{
    auto* box = new BoundTextBox(this);
    box->setObjectName(QStringLiteral("Text1_%1").arg(index));
    box->setAccessibleDescription(QStringLiteral("Text1_%1").arg(index));
    box->bind(dc, field, format);
    // The index is captured by value, so each box reports its own slot.
    connect(box, &BoundTextBox::edited, this, [this, index] { Text1_Change(index); });
    connect(box, &BoundTextBox::focusLost, this, [this, index] { Text1_LostFocus(index); });
    Text1[index] = box;
    return box;
}

QWidget* Form1::createTextArea(int index, const QString& field)
{
    auto* box = new BoundTextArea(this);
    box->setObjectName(QStringLiteral("Text1_%1").arg(index));
    box->setAccessibleDescription(QStringLiteral("Text1_%1").arg(index));
    box->bind(dc, field);
    connect(box, &BoundTextArea::edited, this, [this, index] { Text1_Change(index); });
    connect(box, &BoundTextArea::focusLost, this, [this, index] { Text1_LostFocus(index); });
    Text1[index] = box;
    return box;
}

QPushButton* Form1::createButton(int index, const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QStringLiteral("PushButton1_%1").arg(index));
    button->setAccessibleDescription(QStringLiteral("PushButton1_%1").arg(index));
    button->setFont(arialBold(11.25));
    button->setAutoDefault(true);  // Enter presses the button that has the focus
    // The index is the command number; 2 deletes the contact, as the list's Delete key does.
    connect(button, &QPushButton::clicked, this, [this, index] { RunCommand(index); });
    PushButton1[index] = button;
    return button;
}

namespace {
// A caption beside its box: the caption names the box for the screen reader.
void addField(QGridLayout* grid, int row, int column, QLabel* caption, QWidget* field, int rowSpan = 1,
              int columnSpan = 1)
{
    // The buddy lets the caption's key focus the box, lets the screen reader name the box by its
    // caption, and is how assignMnemonics finds each box's caption.
    caption->setBuddy(field);
    // A multi-line box has its caption aligned to the top rather than centred.
    const bool tall = qobject_cast<QPlainTextEdit*>(field) != nullptr;
    grid->addWidget(caption, row, column, Qt::AlignRight | (tall ? Qt::AlignTop : Qt::AlignVCenter));
    grid->addWidget(field, row, column + 1, rowSpan, columnSpan);
}

// A multi-line box as tall as the given number of lines of its font.
void setLines(QPlainTextEdit* box, int lines)
{
    // With a line spacing of 15, a frame width of 1 and a document margin of 4, two lines give 15
    // × 2 + 2 + 8 = 40 pixels.
    const int frame = 2 * box->frameWidth() + 2 * int(box->document()->documentMargin());
    box->setFixedHeight(box->fontMetrics().lineSpacing() * lines + frame);
}

QGridLayout* fieldGrid(QFrame* frame, QWidget* window)
{
    auto* grid = new QGridLayout(frame);
    // Columns 0 and 2 hold captions at their natural width; the box columns 1 and 3 share the
    // spare width equally.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setHorizontalSpacing(twipsToPixels(120, window));
    grid->setVerticalSpacing(twipsToPixels(45, window));
    const int margin = twipsToPixels(90, window);
    grid->setContentsMargins(margin, margin, margin, margin);
    return grid;
}

QWidget* makePage(QWidget* parent, std::array<QWidget*, 3>& pages, std::array<QFrame*, 3>& frames, int index,
                  const QString& title)
{
    auto* page = new QWidget(parent);
    // Page 0 is "picOptions_0" and its frame "Frame1_0". The frame fills the page without margins,
    // and the caller puts its grid or column on that frame.
    page->setObjectName(QStringLiteral("picOptions_%1").arg(index));
    describe(page, QCoreApplication::translate("Form1", "%1 page").arg(title),
             QStringLiteral("picOptions_%1").arg(index));
    MarkAsPictureBox(page);
    auto* frame = new QFrame(page);
    frame->setObjectName(QStringLiteral("Frame1_%1").arg(index));
    describe(frame, title, QStringLiteral("Frame1_%1").arg(index));
    frame->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    pages[index] = page;
    frames[index] = frame;
    return page;
}
}  // namespace

QWidget* Form1::createGeneralPage()
{
    QWidget* page = makePage(this, picOptions, Frame1, 0, tr("General"));
    // Each row holds two caption-and-box pairs: columns 0–1 on the left and 2–3 on the right.
    QGridLayout* grid = fieldGrid(Frame1[0], this);

    // Caption and box indices differ: caption 10 names box 1 (Last Name), and caption 27 names box
    // 18 (Notes).
    addField(grid, 0, 0, createCaption(0, tr("First Name:")), createTextBox(0, QStringLiteral("FirstName")));
    addField(grid, 0, 2, createCaption(10, tr("Last Name:")), createTextBox(1, QStringLiteral("LastName")));

    // The full name is a label, not a box, so neither the tab order nor the mnemonic lists point
    // at it, and its caption gets no key.
    FullName = new QLabel(QStringLiteral("FullName"), this);
    FullName->setObjectName(QStringLiteral("FullName"));
    FullName->setTextFormat(Qt::PlainText);
    FullName->setAccessibleDescription(QStringLiteral("FullName"));
    addField(grid, 1, 0, createCaption(1, tr("Full Name:")), FullName);
    addField(grid, 1, 2, createCaption(11, tr("E-mail Address:")), createTextBox(3, QStringLiteral("EmailName")));

    addField(grid, 2, 0, createCaption(2, tr("Job Title:")), createTextBox(4, QStringLiteral("Title")));
    dcbContactType = new DataCombo(this);
    dcbContactType->setObjectName(QStringLiteral("dcbContactType"));
    dcbContactType->setAccessibleDescription(QStringLiteral("dcbContactType"));
    dcbContactType->setRowSource(dc2, QStringLiteral("ContactType"), QStringLiteral("ContactTypeID"));
    dcbContactType->setDataSource(dc, QStringLiteral("ContactTypeID"));
    addField(grid, 2, 2, createCaption(12, tr("Contact Type:")), dcbContactType);

    addField(grid, 3, 0, createCaption(3, tr("Company:")), createTextBox(6, QStringLiteral("CompanyName")));
    addField(grid, 3, 2, createCaption(13, tr("Salutation:")), createTextBox(7, QStringLiteral("Dear")));

    grid->addWidget(separator(this, QStringLiteral("Line1")), 4, 0, 1, 4);

    const QString phone = DisplayFormat::PhoneNumber;
    // The Phone Numbers heading has no buddy, so assignMnemonics gives it no key. The Call button
    // sits at its right, in column 1.
    grid->addWidget(createCaption(4, tr("Phone Numbers")), 5, 0, 1, 2, Qt::AlignLeft);
    cmdCall = new QPushButton(tr("Call"), this);
    cmdCall->setObjectName(QStringLiteral("cmdCall"));
    cmdCall->setAccessibleName(tr("Call"));
    cmdCall->setAccessibleDescription(QStringLiteral("cmdCall"));
    connect(cmdCall, &QPushButton::clicked, this, &Form1::Call_Click);
    grid->addWidget(cmdCall, 5, 1, Qt::AlignRight);
    addField(grid, 6, 0, createCaption(5, tr("Business Phone:")), createTextBox(8, QStringLiteral("WorkPhone"), phone));
    addField(grid, 7, 0, createCaption(6, tr("Work Extension:")), createTextBox(10, QStringLiteral("WorkExtension")));
    addField(grid, 8, 0, createCaption(7, tr("Home Phone:")), createTextBox(11, QStringLiteral("HomePhone"), phone));
    addField(grid, 9, 0, createCaption(8, tr("Mobile Phone:")),
             createTextBox(16, QStringLiteral("MobilePhone"), phone));
    addField(grid, 10, 0, createCaption(9, tr("Fax Number:")), createTextBox(17, QStringLiteral("FaxNumber"), phone));

    // createTextArea returns the box as a QWidget; the cast recovers the BoundTextArea for
    // setLines, which takes it as a QPlainTextEdit.
    auto* address = static_cast<BoundTextArea*>(createTextArea(9, QStringLiteral("Address")));
    setLines(address, 2);
    // The address spans rows 5 and 6, so the city starts at row 7, beside the work extension.
    addField(grid, 5, 2, createCaption(14, tr("Address")), address, 2);
    addField(grid, 7, 2, createCaption(15, tr("City:")), createTextBox(12, QStringLiteral("City")));
    addField(grid, 8, 2, createCaption(16, tr("State:")), createTextBox(13, QStringLiteral("StateOrProvince")));
    Label1[16]->setToolTip(tr("Double click to edit label name"));
    addField(grid, 9, 2, createCaption(17, tr("Post Code:")), createTextBox(14, QStringLiteral("PostalCode")));
    addField(grid, 10, 2, createCaption(18, tr("Country:")), createTextBox(15, QStringLiteral("Country")));

    grid->addWidget(separator(this, QStringLiteral("Line2")), 11, 0, 1, 4);
    auto* notes = static_cast<BoundTextArea*>(createTextArea(18, QStringLiteral("Notes")));
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The minimum height is two lines plus the frame plus 8 pixels. Row 12 is the grid's only
    // stretching row, so the notes box takes whatever extra height the page has.
    notes->setMinimumHeight(notes->fontMetrics().lineSpacing() * 2 + 2 * notes->frameWidth() + 8);
    // The notes box spans columns 1 to 3.
    addField(grid, 12, 0, createCaption(27, tr("Notes:")), notes, 1, 3);
    grid->setRowStretch(12, 1);
    return page;
}

QWidget* Form1::createCallsPage()
{
    QWidget* page = makePage(this, picOptions, Frame1, 1, tr("Calls"));
    auto* layout = new QVBoxLayout(Frame1[1]);

    DataGrid1 = new DataGrid(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    describe(DataGrid1, tr("Calls"), QStringLiteral("DataGrid1"));
    DataGrid1->setFont(arialBold(9.75));
    // The grid accepts new rows; DataGrid1_OnAddNew answers its OnAddNew signal.
    DataGrid1->setAllowAddNew(true);
    DataGrid1->setDataSource(dc1);
    connect(DataGrid1, &DataGrid::OnAddNew, this, &Form1::DataGrid1_OnAddNew);
    layout->addWidget(DataGrid1, 3);

    dc1Navigator = dc1->navigator(this, tr("call"));
    dc1Navigator->setObjectName(QStringLiteral("dc1"));
    describe(dc1Navigator, tr("Calls navigator"), QStringLiteral("dc1"));
    dc1Navigator->setFixedHeight(twipsToPixels(375, this));
    layout->addWidget(dc1Navigator);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(createButton(1, tr("Add New Call")));
    buttons->addStretch(1);
    buttons->addWidget(createButton(0, tr("Delete Current Call")));
    layout->addLayout(buttons);

    CallNotes = new BoundTextArea(this);
    CallNotes->setObjectName(QStringLiteral("CallNotes"));
    describe(CallNotes, tr("Call notes"), QStringLiteral("CallNotes"));
    // This is dc1's Notes field, the call's own notes, not the contact's Notes on dc.
    CallNotes->bind(dc1, QStringLiteral("Notes"));
    layout->addWidget(CallNotes, 2);
    return page;
}

QWidget* Form1::createAdditionalPage()
{
    QWidget* page = makePage(this, picOptions, Frame1, 2, tr("Additional Info"));
    QGridLayout* grid = fieldGrid(Frame1[2], this);
    // Boxes 2 and 19 to 25 live on this page; its last three rows span columns 1 to 3.
    addField(grid, 0, 0, createCaption(19, tr("Referred By:")), createTextBox(2, QStringLiteral("ReferredBy")));
    addField(grid, 0, 2, createCaption(25, tr("Marital Status:")), createTextBox(19, QStringLiteral("MaritalStatus")));
    addField(grid, 1, 0, createCaption(20, tr("Hometown:")), createTextBox(20, QStringLiteral("Hometown")));
    addField(grid, 1, 2, createCaption(26, tr("Spouse Name:")), createTextBox(21, QStringLiteral("SpouseName")));
    addField(grid, 2, 0, createCaption(21, tr("Birthdate:")),
             createTextBox(22, QStringLiteral("Birthdate"), QStringLiteral("dd/MM/yyyy")));
    addField(grid, 3, 0, createCaption(22, tr("Contact's Interests:")),
             createTextBox(23, QStringLiteral("ContactsInterests")), 1, 3);
    addField(grid, 4, 0, createCaption(23, tr("Spouse's Interests:")),
             createTextBox(24, QStringLiteral("SpousesInterests")), 1, 3);
    addField(grid, 5, 0, createCaption(24, tr("Children Names:")), createTextBox(25, QStringLiteral("ChildrenNames")),
             1, 3);
    // The empty row 6 takes the spare height, which keeps the fields at the top of the page.
    grid->setRowStretch(6, 1);
    return page;
}

namespace {
// The boxes of the record form's pages in reading order: a block at a time (names, then phones and
// address, then notes), down the left column before the right one. -1 is the contact-type list.
constexpr int ContactTypeBox = -1;
// These are indices into Text1; after the phone boxes (ending at 17) comes 9, the address, so the
// order follows the left column before the right one.
const QList<int> GeneralOrder{0, 4, 6, 1, 3, ContactTypeBox, 7, 8, 10, 11, 16, 17, 9, 12, 13, 14, 15, 18};
const QList<int> AdditionalOrder{2, 20, 22, 19, 21, 23, 24, 25};
}  // namespace

QWidget* Form1::formBox(int index) const
{
    // The value -1 selects the contact-type list; every other index is a Text1 slot.
    return index == ContactTypeBox ? static_cast<QWidget*>(dcbContactType) : Text1[index];
}

void Form1::setTabOrders()
{
    // The chain opens with the list, the tool row and the tab bar, then walks the general page.
    QList<QWidget*> chain{ListView1, PushButton1[7], PushButton1[8], PushButton1[4], SSTab1};
    for (int index : GeneralOrder) {
        chain.append(formBox(index));
        if (index == 17)  // after the phone block: the command that dials it
            chain.append(cmdCall);
    }
    // After the general page come the calls page's grid, its navigator buttons, the call buttons
    // and the call notes.
    chain << DataGrid1 << dc1Navigator->firstButton() << dc1Navigator->previousButton() << dc1Navigator->nextButton()
          << dc1Navigator->lastButton() << PushButton1[1] << PushButton1[0] << CallNotes;
    for (int index : AdditionalOrder)
        chain.append(formBox(index));
    chain << PushButton1[3] << PushButton1[2] << PushButton1[6] << PushButton1[5] << dcNavigator->firstButton()
          << dcNavigator->previousButton() << dcNavigator->nextButton() << dcNavigator->lastButton();
    // Each control is linked to the next one in pairs, so Tab runs from the list to the contact
    // navigator's last button.
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
}

// Only one page shows at a time, so the captions of a page share their letters with the menu bar alone;
// earlier boxes in the tab order choose first.
void Form1::assignMnemonics()
{
    for (const QList<int>& page : {GeneralOrder, AdditionalOrder}) {
        // The set of taken letters starts again from the menu bar's letters for each page, because
        // only one page shows at a time.
        QSet<QString> taken = Mnemonics::menuLetters(MenuBar);
        QList<CaptionLabel*> captions;
        QStringList texts;
        for (int index : page) {
            // A box is matched to its caption by buddy; a box without a caption adds nothing, so
            // captions and texts stay in step.
            for (QLabel* label : Label1) {
                if (label->buddy() == formBox(index)) {
                    captions.append(static_cast<CaptionLabel*>(label));
                    texts.append(label->text());
                }
            }
        }
        // chosen is read in step with captions, one position per caption text.
        const QList<int> chosen = Mnemonics::choose(texts, taken);
        for (int i = 0; i < captions.size(); ++i)
            captions[i]->setMnemonic(chosen[i]);
    }
}

void Form1::wireHoverRule()
{
    // The command buttons and the contact-type list are handed to m_hover with handOver; the
    // window, frames, boxes, list, call notes and grid get defaultOver.
    for (QPushButton* button : PushButton1)
        m_hover->handOver(button);
    m_hover->handOver(dcbContactType);
    m_hover->defaultOver(this);
    for (QFrame* frame : Frame1)
        m_hover->defaultOver(frame);
    // Text1 has empty slots (no box 5 is made), which is why each box is checked for null.
    for (QWidget* box : Text1)
        if (box)
            m_hover->defaultOver(box);
    m_hover->defaultOver(ListView1);
    m_hover->defaultOver(CallNotes);
    m_hover->defaultOver(DataGrid1);
    // Each edit of the call notes calls m_hover's hand slot.
    connect(CallNotes, &BoundTextArea::edited, m_hover, &HoverRule::hand);
}
