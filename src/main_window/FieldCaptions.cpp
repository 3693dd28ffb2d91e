/*
 * Reads the stored caption names, keyed "Label 0" to "Label 27", onto the form's labels, skipping
 * empty names and null slots.
 */
#include "FieldCaptions.h"

#include "ui/AppSettings.h"

#include <QLabel>

QString FieldCaptions::key(int slot)
{
    return QStringLiteral("Label ") + QString::number(slot);
}

void LoadLabels(std::array<QLabel*, FieldCaptions::Count>& labels)
{
    for (int n = 0; n < FieldCaptions::Count; ++n) {
        const QString name = AppSettings::GetSetting(FieldCaptions::key(n));
        if (!name.isEmpty() && labels[n])
            labels[n]->setText(name);
    }
}
