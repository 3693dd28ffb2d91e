#pragma once

#include <QDialog>

class Form1;
class HoverRule;
class ListView;
class QLabel;
class QLineEdit;
class QPushButton;
struct Services;

// The search window: lists the contacts of which one of seventeen text fields begins with the typed
// word, and makes the chosen one the main window's current contact.
class Form4 : public QDialog {
    Q_OBJECT
public:
    Form4(Services& services, Form1* mainWindow, QWidget* parent = nullptr);

    void Form_Load();
    void PushButton1_Click();  // Select
    void PushButton2_Click();  // Cancel
    void PushButton3_Click();  // Go

    // The query for a search word: seventeen prefix clauses joined by " or ". Quotes in the word are
    // doubled so that the word is searched as typed; % and _ keep their wildcard meaning.
    static QString SearchSql(const QString& word);

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton3 = nullptr;
    ListView* ListView1 = nullptr;

private:
    void createControls();

    Services& m_services;
    Form1* m_main;
    HoverRule* m_hover = nullptr;
};
