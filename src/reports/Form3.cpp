/*
 * Builds the fixed-size Reports dialog with four buttons placed in twips: three open a report
 * through Printers::ShowReport and the fourth closes the dialog. The constructor creates the
 * buttons and their tab order. Form_Load runs once, on first show, to apply colours, icon,
 * centring and the hover rule. Each click runs inside an ErrorTrap with code 102 for Close and 106
 * for a report.
 */
#include "Form3.h"

#include "Printers.h"
#include "ui/ErrorTrap.h"
#include "ui/Handbook.h"
#include "ui/Services.h"
#include "ui/WindowBehaviours.h"

#include <QPushButton>

namespace {
constexpr int ClientWidth = 3615;  // twips
constexpr int ClientHeight = 2160;
constexpr int ButtonLeft = 120;
constexpr int ButtonWidth = 3375;
constexpr int ButtonHeight = 400;
// Tops step by 510, so each 400-high button leaves a 110 gap. The last button ends at 2050, 110
// above the 2160 client height.
constexpr int ButtonTops[4] = {120, 630, 1140, 1650};
const char* const Captions[4] = {
    QT_TRANSLATE_NOOP("Form3", "Alphabetical Contact Listing"), QT_TRANSLATE_NOOP("Form3", "Call History"),
    QT_TRANSLATE_NOOP("Form3", "Weekly Call Summary"), QT_TRANSLATE_NOOP("Form3", "Close")};
}  // namespace

Form3::Form3(Services& services, QWidget* parent) : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(tr("Reports"));
    setAccessibleName(tr("Reports"));
    setAccessibleDescription(QStringLiteral("Form3"));
    Handbook::BindHelpKey(this, m_services, QStringLiteral("reports"));
    // A fixed dialog border: no resizing, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPointSizeF(9.75);
    windowFont.setBold(true);
    setFont(windowFont);
    setFixedSize(twipsToPixels(ClientWidth, this), twipsToPixels(ClientHeight, this));

    QFont buttonFont(QStringLiteral("Arial"));
    buttonFont.setPointSizeF(11.25);
    buttonFont.setBold(true);
    // The loop index picks the caption and the top, and becomes the click index. Index 3 must stay
    // "Close", since PushButton1_Click treats it that way.
    for (int index = 0; index < 4; ++index) {
        auto* button = new QPushButton(tr(Captions[index]), this);
        button->setObjectName(QStringLiteral("PushButton1_%1").arg(index));
        button->setAccessibleName(button->text());
        button->setAccessibleDescription(QStringLiteral("PushButton1_%1").arg(index));
        button->setFont(buttonFont);
        button->setGeometry(twipsToPixels(ButtonLeft, this), twipsToPixels(ButtonTops[index], this),
                            twipsToPixels(ButtonWidth, this), twipsToPixels(ButtonHeight, this));
        // The index is captured by value, so each button reports its own position.
        connect(button, &QPushButton::clicked, this, [this, index] { PushButton1_Click(index); });
        PushButton1[index] = button;
    }
    // Tab order follows the array from top to bottom.
    for (int index = 1; index < 4; ++index)
        setTabOrder(PushButton1[index - 1], PushButton1[index]);
    PushButton1[0]->setFocus();
}

void Form3::showEvent(QShowEvent* event)
{
    // m_loaded is checked here and again inside Form_Load, so a direct earlier call to Form_Load
    // makes the first show skip it.
    if (!m_loaded)
        Form_Load();
    QDialog::showEvent(event);
}

void Form3::Form_Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    ApplyButtonFaceColours(this);
    ApplyIcon(this);
    CentreWindow(this);
    // The hover rule is loaded once, and each of the four buttons is given to it.
    m_hover = LoadHoverRule(this, m_services.programFolder());
    for (QPushButton* button : PushButton1)
        m_hover->handOver(button);
}

void Form3::PushButton1_Click(int index)
{
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.Form3.PushButton1_Click "));
    if (index == 3) {
        trap(102, [&] { close(); });
    } else {
        // Report numbers count from 1, so index 0 opens report 1. The call returns only when the
        // report window closes.
        trap(106, [&] { Printers::ShowReport(index + 1, this, &m_services); });
    }
}
