#pragma once

#include <QDialog>
#include <array>

class HoverRule;
class QPushButton;
struct Services;

// Reports: one button per report and "Close". The window stays open while a report is shown, so
// several reports can be printed in a row.
class Form3 : public QDialog {
    Q_OBJECT
public:
    explicit Form3(Services& services, QWidget* parent = nullptr);

    // Colours, icon, centring and the hand pointer; runs by itself when the window is first shown.
    void Form_Load();
    void PushButton1_Click(int index);

    std::array<QPushButton*, 4> PushButton1{};
    HoverRule* hoverRule() const { return m_hover; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Services& m_services;
    HoverRule* m_hover = nullptr;
    bool m_loaded = false;
};
