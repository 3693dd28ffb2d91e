#pragma once

#include <QString>
#include <array>

class QLabel;

// The user's own names for the 28 field captions of the record form, stored per user as
// "Label 0" ... "Label 27".
namespace FieldCaptions {
constexpr int Count = 28;
// The longest caption Edit Labels accepts: room for a few words, never enough to push the form's boxes
// out of the window.
constexpr int MaxLength = 40;
QString key(int slot);
}  // namespace FieldCaptions

// Applies every stored non-empty name to its caption; an empty or missing name leaves the caption
// as it is (the design-time default, or a name applied earlier in this run).
void LoadLabels(std::array<QLabel*, FieldCaptions::Count>& labels);
