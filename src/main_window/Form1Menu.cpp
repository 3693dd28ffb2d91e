#include "Form1.h"

#include "controls/ListView.h"
#include "database/Access1.h"
#include "ui/Handbook.h"
#include "ui/ProductInfo.h"
#include "ui/Services.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QMenu* addMenu(QMenuBar* bar, const QString& title, const QString& name)
{
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(name);
    menu->setAccessibleName(
        QCoreApplication::translate("Form1", "%1 menu").arg(QString(title).remove(QLatin1Char('&'))));
    menu->setAccessibleDescription(name);
    return menu;
}

QAction* addEntry(QMenu* menu, const QString& text, const QString& name,
                  QKeySequence::StandardKey key = QKeySequence::UnknownKey)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    if (key != QKeySequence::UnknownKey)
        action->setShortcuts(key);
    // The shortcuts work wherever the focus is in the window, the same as the menu entries.
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

}  // namespace

void Form1::createMenuBar()
{
    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("MenuBar"));
    MenuBar->setAccessibleName(tr("Menu bar"));
    MenuBar->setAccessibleDescription(QStringLiteral("MenuBar"));
    // The bar belongs to this window on every desktop, never to a global menu outside it.
    MenuBar->setNativeMenuBar(false);
    static_cast<QVBoxLayout*>(layout())->setMenuBar(MenuBar);

    QMenu* file = addMenu(MenuBar, tr("&File"), QStringLiteral("mnuFile"));
    mnuImport = addEntry(file, tr("&Import…"), QStringLiteral("mnuImport"));
    connect(mnuImport, &QAction::triggered, this, &Form1::mnuImport_Click);
    mnuExport = addEntry(file, tr("&Export…"), QStringLiteral("mnuExport"));
    connect(mnuExport, &QAction::triggered, this, &Form1::mnuExport_Click);
    file->addSeparator();
    mnuSyncNow = addEntry(file, tr("S&ync Now"), QStringLiteral("mnuSyncNow"));
    mnuSyncNow->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Y));
    connect(mnuSyncNow, &QAction::triggered, this, &Form1::mnuSyncNow_Click);
    file->addSeparator();
    mnuQuit = addEntry(file, tr("&Quit"), QStringLiteral("mnuQuit"), QKeySequence::Quit);
    // Some desktops define no Quit sequence; Ctrl+Q is the one users expect then.
    if (mnuQuit->shortcuts().isEmpty())
        mnuQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The way the close box goes, the question about unsaved changes included.
    connect(mnuQuit, &QAction::triggered, this, &QWidget::close);

    struct Entry {
        int button;
        QString text;
        QString name;
        QKeySequence::StandardKey key;
    };
    const auto addCommands = [this](QMenu* menu, const QList<Entry>& entries) {
        for (const Entry& entry : entries) {
            QAction* action = addEntry(menu, entry.text, entry.name, entry.key);
            const int index = entry.button;
            connect(action, &QAction::triggered, this, [this, index] { RunCommand(index); });
            mnuCommand[index] = action;
            PushButton1[index]->installEventFilter(this);
            followButtonState(index);
        }
    };
    createEditMenu();
    QMenu* contact = addMenu(MenuBar, tr("&Contact"), QStringLiteral("mnuContact"));
    addCommands(contact, {{3, tr("&New"), QStringLiteral("mnuNew"), QKeySequence::New},
                          {6, tr("&Save"), QStringLiteral("mnuSave"), QKeySequence::Save},
                          {2, tr("&Delete"), QStringLiteral("mnuDelete"), QKeySequence::UnknownKey}});
    contact->addSeparator();
    addCommands(contact, {{1, tr("&Add Call"), QStringLiteral("mnuAddCall"), QKeySequence::UnknownKey},
                          {0, tr("D&elete Call"), QStringLiteral("mnuDeleteCall"), QKeySequence::UnknownKey}});
    mnuCall = addEntry(contact, tr("&Call…"), QStringLiteral("mnuCall"));
    mnuCall->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(mnuCall, &QAction::triggered, this, &Form1::Call_Click);

    QMenu* tools = addMenu(MenuBar, tr("&Tools"), QStringLiteral("mnuTools"));
    addCommands(tools, {{7, tr("&Search…"), QStringLiteral("mnuSearch"), QKeySequence::Find},
                        {4, tr("Contact &Types…"), QStringLiteral("mnuContactTypes"), QKeySequence::UnknownKey},
                        {8, tr("Edit &Labels…"), QStringLiteral("mnuEditLabels"), QKeySequence::UnknownKey},
                        {5, tr("&Reports…"), QStringLiteral("mnuReports"), QKeySequence::Print}});
    mnuRecentCalls = addEntry(tools, tr("Recent &Calls…"), QStringLiteral("mnuRecentCalls"));
    connect(mnuRecentCalls, &QAction::triggered, this, &Form1::mnuRecentCalls_Click);
    tools->addSeparator();
    mnuSyncSettings = addEntry(tools, tr("S&ync Settings…"), QStringLiteral("mnuSyncSettings"));
    connect(mnuSyncSettings, &QAction::triggered, this, &Form1::mnuSyncSettings_Click);
    scheduleSync();
    addSafetyTools(tools);

    QMenu* help = addMenu(MenuBar, tr("&Help"), QStringLiteral("mnuHelp"));
    // F1 itself opens the section of what the user is doing (helpSection); the entry opens the start.
    mnuHandbook = addEntry(help, tr("Telvarin &Handbook\tF1"), QStringLiteral("mnuHandbook"));
    connect(mnuHandbook, &QAction::triggered, this, [this] { Handbook::Open(m_services, this); });
    Handbook::BindHelpKey(this, m_services, [this] { return helpSection(); });
    help->addSeparator();
    mnuAbout = addEntry(help, tr("&About Telvarin"), QStringLiteral("mnuAbout"));
    connect(mnuAbout, &QAction::triggered, this, &Form1::mnuAbout_Click);
    mnuAboutQt = addEntry(help, tr("About &Qt"), QStringLiteral("mnuAboutQt"));
    connect(mnuAboutQt, &QAction::triggered, this, [this] { QMessageBox::aboutQt(this, tr("About Qt")); });
}

QString Form1::helpSection() const
{
    const QWidget* focus = focusWidget();
    if (focus && (focus == ListView1 || ListView1->isAncestorOf(focus)))
        return QStringLiteral("contact-list");
    switch (SSTab1->currentIndex()) {
        case 1:
            return QStringLiteral("calls");
        case 2:
            return QStringLiteral("additional-info");
        default:
            return QStringLiteral("general");
    }
}

// A menu entry is enabled exactly when its button is: New and Delete wait while a new contact is being
// added. An import then waits too, as its contact list rebuild would.
void Form1::followButtonState(int index)
{
    const bool enabled = PushButton1[index]->isEnabledTo(this);
    mnuCommand[index]->setEnabled(enabled);
    if (index == 3)
        mnuImport->setEnabled(enabled);
}

void Form1::RunCommand(int index)
{
    // A shortcut reaches its entry only while the entry is enabled; this keeps the rule for any other caller.
    if (!PushButton1[index]->isEnabledTo(this))
        return;
    // The command works on the contact as typed; text that cannot go into it stops the command.
    if (commitTypedText())
        PushButton1_Click(index);
}

void Form1::mnuAbout_Click()
{
    QString path = Access1::defaultDatabasePath();
    if (cnContacts && !cnContacts->databasePath().isEmpty())
        path = cnContacts->databasePath();
    const QString text =
        tr("Telvarin version %1\r\nContacts and a log of phone calls.\r\n\r\n"
           "%2\r\nLicence: %3\r\n%4\r\n\r\n"
           "Database in use:\r\n%5\r\n\r\n"
           "Built with Qt %6 (Help > About Qt).")
            .arg(QStringLiteral(TELVARIN_VERSION), QString::fromUtf8(About::Copyright),
                 QCoreApplication::translate("About", About::Licence), QString::fromLatin1(About::WebAddress),
                 QDir::toNativeSeparators(path), QString::fromLatin1(qVersion()));
    m_services.message(this, {QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, tr("About Telvarin"), text});
}
