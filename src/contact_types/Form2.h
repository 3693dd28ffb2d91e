#pragma once

#include <QDialog>
#include <array>

class DataGrid;
class HoverRule;
class NavigatorBar;
class QPushButton;
class RecordSource;
struct Services;

// The contact types window: a grid over the shared contact types, where a type is renamed in place,
// and the commands to add and delete a type. Every change is made on the record set behind the main
// window's contact-type list.
class Form2 : public QDialog {
    Q_OBJECT
public:
    explicit Form2(Services& services, QWidget* parent = nullptr);

    void Form_Load();
    void PushButton1_Click(int index);

    DataGrid* DataGrid1 = nullptr;
    std::array<QPushButton*, 2> PushButton1{};
    RecordSource* dc3 = nullptr;
    NavigatorBar* dc3Navigator = nullptr;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void fitNameColumn();

    Services& m_services;
    HoverRule* m_hover = nullptr;
};
