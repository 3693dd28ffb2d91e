#include "Form5.h"

#include "FieldCaptions.h"
#include "Form1.h"
#include "ui/AppSettings.h"
#include "ui/Handbook.h"
#include "ui/WindowBehaviours.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int RowsPerColumn = 10;
constexpr int BoxWidth = 2535;  // twips
}  // namespace

Form5::Form5(Services& services, Form1* mainWindow, QWidget* parent)
    : QDialog(parent), m_services(services), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(tr("Edit Labels"));
    setAccessibleDescription(QStringLiteral("Form5"));
    Handbook::BindHelpKey(this, m_services, QStringLiteral("edit-labels"));
    setFont(QFont(QStringLiteral("Arial"), 9));
    // No buttons: the close box, or Escape, closes the window; every edit is already stored.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(twipsToPixels(240, this));
    grid->setVerticalSpacing(twipsToPixels(90, this));
    for (int n = 0; n < FieldCaptions::Count; ++n) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(n));
        box->setAccessibleDescription(QStringLiteral("Text1_%1").arg(n));
        box->setMinimumWidth(twipsToPixels(BoxWidth, this));
        box->setMaxLength(FieldCaptions::MaxLength);
        grid->addWidget(box, n % RowsPerColumn, n / RowsPerColumn);
        connect(box, &QLineEdit::textChanged, this, [this, n] { Text1_Change(n); });
        Text1[n] = box;
    }
    for (int n = 1; n < FieldCaptions::Count; ++n)
        setTabOrder(Text1[n - 1], Text1[n]);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

void Form5::Form_Load()
{
    CentreWindow(this);
    ApplyButtonFaceColours(this);
    ApplyIcon(this);
    // No buttons, so no hand: moving over the window only ever shows the arrow.
    auto* hover = new HoverRule(this, QCursor(Qt::ArrowCursor), false);
    hover->defaultOver(this);
    for (int n = 0; n < FieldCaptions::Count; ++n) {
        const QString caption = m_mainWindow->Label1[n]->text();
        // No captions stand beside the boxes, so each box is named after the caption it renames.
        Text1[n]->setAccessibleName(caption);
        Text1[n]->setText(caption);
    }
}

void Form5::Text1_Change(int index)
{
    AppSettings::SaveSetting(FieldCaptions::key(index), Text1[index]->text());
}
