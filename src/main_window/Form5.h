#pragma once

#include <QDialog>
#include <array>

class Form1;
class QLineEdit;
struct Services;

// Edit Labels: one box per field caption of the main window; every change is stored at once and
// the main window applies the names when it becomes active again.
class Form5 : public QDialog {
    Q_OBJECT
public:
    Form5(Services& services, Form1* mainWindow, QWidget* parent = nullptr);

    void Form_Load();

    std::array<QLineEdit*, 28> Text1{};

private:
    void Text1_Change(int index);

    Services& m_services;
    Form1* m_mainWindow;
};
