#include "Form4.h"

#include "controls/ListView.h"
#include "controls/RecordSource.h"
#include "database/Access1.h"
#include "main_window/Form1.h"
#include "ui/ErrorTrap.h"
#include "ui/Handbook.h"
#include "ui/WindowBehaviours.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The fields searched, in clause order.
const char* const SearchedFields[] = {
    "FirstName",     "LastName",         "Address",       "City",     "StateOrProvince",  "PostalCode",
    "Region",        "Country",          "CompanyName",   "Title",    "EmailName",        "SpouseName",
    "MaritalStatus", "SpousesInterests", "ChildrenNames", "Hometown", "ContactsInterests"};

// Blanks only, as the search box has always trimmed: a word of tabs is still a word.
bool blankOnly(const QString& word)
{
    for (QChar c : word)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}
}  // namespace

Form4::Form4(Services& services, Form1* mainWindow, QWidget* parent)
    : QDialog(parent), m_services(services), m_main(mainWindow)
{
    createControls();
    Form_Load();
}

void Form4::createControls()
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(tr("Search"));
    setAccessibleName(tr("Search"));
    setAccessibleDescription(QStringLiteral("Form4"));
    Handbook::BindHelpKey(this, m_services, QStringLiteral("search"));

    // Alt+S moves to the search box; the caption reads "Search:".
    Label1 = new QLabel(tr("&Search:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Label1->setBuddy(Text1);
    Text1->setAccessibleDescription(QStringLiteral("Text1"));

    auto makeButton = [this](const QString& caption, const QString& name) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setAccessibleName(caption);
        button->setAccessibleDescription(name);
        // Enter belongs to the search box: no button may take it as the dialog's default.
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    };
    PushButton3 = makeButton(tr("Go"), QStringLiteral("PushButton3"));
    PushButton1 = makeButton(tr("Select"), QStringLiteral("PushButton1"));
    PushButton2 = makeButton(tr("Cancel"), QStringLiteral("PushButton2"));

    ListView1 = new ListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(tr("Search results"));
    ListView1->setAccessibleDescription(QStringLiteral("ListView1"));
    ListView1->setColumns(
        {QString(), tr("FirstName"), tr("Lastname"), tr("Address"), tr("City"), tr("Company"), tr("Title")},
        {1, 1500, 1500, 2000, 1440, 2000, 1500});

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Text1, 1);
    top->addWidget(PushButton3);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(PushButton1);
    bottom->addWidget(PushButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ListView1, 1);
    layout->addLayout(bottom);
    resize(twipsToPixels(10800, this), twipsToPixels(5400, this));

    setTabOrder(Text1, ListView1);
    setTabOrder(ListView1, PushButton3);
    setTabOrder(PushButton3, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    Text1->setFocus();

    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Click(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Click(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Click(); });
    connect(Text1, &QLineEdit::returnPressed, this, [this] { PushButton3_Click(); });
    connect(ListView1, &ListView::DblClick, this, [this] { PushButton1_Click(); });
    connect(ListView1, &ListView::Chosen, this, [this] { PushButton1_Click(); });
}

void Form4::Form_Load()
{
    ApplyButtonFaceColours(this);
    ApplyIcon(this);
    m_hover = LoadHoverRule(this, m_services.programFolder());
    for (QWidget* button : {PushButton1, PushButton2, PushButton3})
        m_hover->handOver(button);
    m_hover->defaultOver(ListView1);
    // The window opens in the middle of the screen, whatever window opened it.
    CentreWindow(this);
}

QString Form4::SearchSql(const QString& word)
{
    QString escaped = word;
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    QStringList clauses;
    for (const char* field : SearchedFields)
        clauses.append(QLatin1String(field) + QLatin1String(" like '") + escaped + QLatin1String("%'"));
    // Only the columns the result list shows: the rows of a wide search stay small.
    return QStringLiteral(
               "select ContactID, FirstName, LastName, Address, City, CompanyName, Title from contacts "
               "where ") +
           clauses.join(QStringLiteral(" or "));
}

void Form4::PushButton3_Click()
{
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.Form4.PushButton3_Click "));
    ConnectionPtr cn;
    RecordsetPtr rs;
    trap(100, [&] { cn = std::make_shared<Connection>(); });
    trap(102, [&] { rs = std::make_shared<Recordset>(); });
    bool blank = false;
    trap(104, [&] { blank = blankOnly(Text1->text()); });
    if (blank)
        return;  // nothing queried: the list keeps the last results
    // A connection that could not be opened has been reported: opening the query on it could only
    // report the same failure again.
    if (trap(106, [&] { cn->open(Access1::BuildConnectionString(QString(), QString())); }))
        trap(108, [&] { rs->open(SearchSql(Text1->text()), cn, Recordset::adOpenStatic, Recordset::adLockReadOnly); });
    trap(110, [&] { ListView1->Clear(); });
    // A search that could not be opened has been reported once; the list stays empty. The list shows
    // the record set's rows as read: it keeps them until the next search, the connection can go.
    if (rs && rs->state() == Recordset::adStateOpen)
        trap(112, [&] { ListView1->setRecordset(rs, {0, 1, 2, 3, 4, 5, 6}); });
    trap(132, [&] {
        if (cn && cn->state() == Connection::adStateOpen)
            cn->close();
    });
}

void Form4::PushButton1_Click()
{
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.Form4.PushButton1_Click "));
    bool empty = true;
    trap(100, [&] { empty = ListView1->count() == 0; });
    if (empty)
        return;
    // With rows but none selected, the first row is the natural choice.
    const int chosen = ListView1->selectedIndex() < 0 ? 0 : ListView1->selectedIndex();
    const QString key = ListView1->text(chosen);
    RecordSource* dc = m_main->dc;
    trap(102, [&] { dc->recordset()->moveFirst(); });
    trap(104, [&] {
        dc->recordset()->find(QStringLiteral("contactid=") + key);
        dc->SyncCurrent();
    });
    trap(106, [&] { m_main->SetFullName(); });
    // The main list shows the contacts' rows in the record set's order: the row of the key is found
    // through the record set's key index, not by reading the list.
    ListView* list = m_main->ListView1;
    int row = -1;
    trap(110, [&] {
        const RecordsetPtr listed = list->listModel()->recordset();
        if (!listed)
            return;
        const RecordsetPtr finder = listed->clone();
        finder->find(QStringLiteral("contactid=") + key);
        row = finder->currentIndex();
    });
    // A contact the list does not show: leave no other contact's row highlighted as if it were current.
    if (row >= 0 && row < list->count())
        trap(112, [&] { list->select(row); });
    else
        list->select(-1);
    trap(116, [&] { accept(); });
}

void Form4::PushButton2_Click()
{
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.Form4.PushButton2_Click "));
    trap(100, [&] { reject(); });
}
