#pragma once

#include "data/Recordset.h"
#include "telephony/CallLogger.h"
#include "ui/Services.h"

#include <QMessageBox>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class BoundTextArea;
class CallerWindow;
class Softphone;
class BoundTextBox;
class DataCombo;
class DataGrid;
class HoverRule;
class ContactTransfer;
class ListView;
class NavigatorBar;
class QAction;
class QDialog;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressDialog;
class QPushButton;
class QTabWidget;
class RecordSource;
class Splash;
struct Services;

// The main window: the contact list, the tabbed record form of the current contact with its call
// log, and the commands. Implementation by concern: Form1.cpp (controls and layout), Form1Load.cpp
// (loading, contact list, full name), Form1Commands.cpp (the command buttons), Form1CallLog.cpp (the
// call log), Form1Editing.cpp (field edits, pointer, closing), Form1Menu.cpp (the menu bar),
// Form1Transfer.cpp (the menu's import and export, whose flows live in ContactTransfer).
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(Services& services, QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up steps and the data set-up; throws DataError (nothing is shown then).
    void Form_Load();
    // The window became the active one coming from another window of the program.
    void Form_Activate();
    // Closing: offers to store the edited contact. Returns false only when the edit cannot be kept (a
    // typed date that is no date, a store that failed), so the program stays open with the edit.
    bool Form_QueryUnload();

    void SetFullName();
    void SetCalls(bool start);
    void loadLabels();
    void RebuildContactList();
    // Another user changed contacts: the list is read again, on the same contact.
    void ContactsChangedElsewhere();
    void ListView1_Click();
    void PushButton1_Click(int index);
    // A command button or its menu entry chosen: the contact as typed so far, then the button's handler.
    void RunCommand(int index);
    // File menu: bring contacts in from a file, write them out to one.
    void mnuImport_Click();
    void mnuExport_Click();
    void mnuAbout_Click();
    // Telephony (Form1Telephony.cpp): "Call" dials a number of the current contact; Tools > Recent
    // Calls files the calls of unknown numbers.
    void Call_Click();
    void mnuRecentCalls_Click();

    // Record sources: contacts, calls of the current contact, contact types.
    RecordSource* dc = nullptr;
    RecordSource* dc1 = nullptr;
    RecordSource* dc2 = nullptr;

    ListView* ListView1 = nullptr;
    std::array<QLabel*, 28> Label1{};
    // BoundTextBox (single line) or BoundTextArea (Address, Notes); slot 5 does not exist.
    std::array<QWidget*, 26> Text1{};
    std::array<QPushButton*, 9> PushButton1{};
    QLabel* FullName = nullptr;
    QLabel* FullName1 = nullptr;
    // Below the navigator bar: the server the program works on, or that it lost it and is trying again.
    QLabel* ServerStatus = nullptr;
    // Beside the phone numbers: dials one of them. Below the server line: the softphone link's state.
    QPushButton* cmdCall = nullptr;
    QLabel* TelephonyStatus = nullptr;
    QAction* mnuCall = nullptr;
    QAction* mnuRecentCalls = nullptr;
    DataCombo* dcbContactType = nullptr;
    DataGrid* DataGrid1 = nullptr;
    BoundTextArea* CallNotes = nullptr;
    QTabWidget* SSTab1 = nullptr;
    std::array<QWidget*, 3> picOptions{};
    std::array<QFrame*, 3> Frame1{};
    NavigatorBar* dcNavigator = nullptr;
    NavigatorBar* dc1Navigator = nullptr;

    // The menu bar above the record form. mnuCommand[i] runs PushButton1[i] and is enabled with it.
    QMenuBar* MenuBar = nullptr;
    std::array<QAction*, 9> mnuCommand{};
    QAction* mnuImport = nullptr;
    QAction* mnuExport = nullptr;
    QAction* mnuQuit = nullptr;
    QAction* mnuHandbook = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuAboutQt = nullptr;

    // Window state.
    RecordsetPtr rsList;   // a second cursor over the contacts, walked to fill the list
    int contactCount = 0;  // contacts counted at the last rebuild
    bool addingContact = false;
    int listIndex = 0;  // 1-based row last clicked in the list, 0 when none
    bool resetSelection = false;

    // Ends the program once the closing handler has run; tests put a recorder in its place.
    std::function<void()> endProgram;
    // Shows a window modally and returns when it has closed; tests may close it from inside.
    std::function<int(QDialog&)> showModal;
    // Told of each progress window of an import or export before its work starts; tests press Cancel.
    std::function<void(QProgressDialog&)> progressShown;
    // How long work may take before its progress window shows (ms).
    int progressDelay = 400;

    // Offers the contact's numbers (a menu) and returns the one chosen; tests choose without a popup.
    std::function<QAction*(QMenu&)> chooseNumber;
    HoverRule* hoverRule() const { return m_hover; }
    Softphone* softphone() const { return m_softphone.get(); }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Form1.cpp
    void createControls();
    QWidget* createGeneralPage();
    QWidget* createCallsPage();
    QWidget* createAdditionalPage();
    QWidget* createTextBox(int index, const QString& field, const QString& format = QString());
    QWidget* createTextArea(int index, const QString& field);
    QLabel* createCaption(int index, const QString& caption);
    QPushButton* createButton(int index, const QString& caption);
    void setTabOrders();
    // A box of the record form by its Text1 index; -1 is the contact-type list.
    QWidget* formBox(int index) const;
    // Gives every field caption an Alt+letter key from its current text.
    void assignMnemonics();
    void wireHoverRule();
    // Form1Menu.cpp
    void createMenuBar();
    void followButtonState(int index);
    // The handbook's section for what has the focus: the contact list, or the page of the form.
    QString helpSection() const;
    // Form1Load.cpp
    void openShared(RecordsetPtr& target, const QString& source);
    bool hasCurrentContact() const;
    void findContact(const QString& key);
    // Form1Commands.cpp
    void showWindow(int index);
    QMessageBox::StandardButton ask(const QString& text);
    // Form1Transfer.cpp
    void storeEditedContact();
    void showImportedContacts();
    // The import and export flows on this window, with its ways of showing windows as they are now.
    ContactTransfer transfer();
    // Form1CallLog.cpp
    void DataGrid1_OnAddNew();
    QString callsSource(const QVariant& key) const;
    bool storePendingCall();
    // Form1Editing.cpp
    void Text1_Change(int index);
    void Text1_LostFocus(int index);
    // Passes on text typed into a box not yet left; false (the user told why) when it was refused.
    bool commitTypedText();
    void showDataError(const QString& text);
    // Form1Server.cpp: the contact's save with another user's change in between, and a server that
    // went away.
    enum class SaveOutcome { Saved, TookTheirs, Kept };
    // Stores the contact's pending change; a change of another user meanwhile is put to the user as
    // a question (keep mine, take theirs, edit further). Throws what the store threw otherwise.
    SaveOutcome saveContact();
    MessageRequest conflictQuestion() const;
    QString captionOf(const QString& column) const;
    void watchServer();
    void serverChanged(bool lost, const QString& text);
    void serverBack();
    void serverGone(const QString& text);
    // Writes the unsaved contact as a vCard into the program folder; the file's path, empty when none.
    QString keepUnsavedContact();
    void showStoreInStatus();
    // Form1Telephony.cpp
    struct Dialable {
        QString caption;
        QString number;
        QString extension;
    };
    void startSoftphone();
    QList<Dialable> dialableNumbers() const;
    void dial(const Dialable& number);
    void showCaller(const CallLogger::Call& call, const std::optional<PhoneIndex::Caller>& caller);
    void callLogged(const CallLogger::Call& call, const CallLogger::Logged& where);
    void refreshCallLog();
    qint64 newContactWithNumber(const QString& number);

    Services& m_services;
    std::unique_ptr<Softphone> m_softphone;
    QList<QPointer<CallerWindow>> m_callerWindows;
    HoverRule* m_hover = nullptr;
    std::unique_ptr<Splash> m_splash;
    QVariant m_callsKey;
    bool m_activatedOnce = false;
    bool m_otherWindowWasActive = false;
    bool m_ending = false;
    bool m_saveWhenBack = false;  // a save failed for a lost server: done again when it answers
};
