#pragma once

#include <QString>
#include <functional>

class QWidget;
struct Services;

// The handbook shipped with the program: HTML pages in the folder "help" of the program folder (a build
// and an installation alike), else in "telvarin/help" of a data folder of the desktop.
namespace Handbook {
// The handbook's first page for a program in `programFolder`; empty when none is found.
QString IndexPath(const QString& programFolder);
// Opens the handbook at a section (an anchor of its page, empty for the start) in the desktop's
// browser, or tells the user that the handbook is not installed.
void Open(Services& services, QWidget* parent, const QString& section = QString());
// F1 anywhere in the window opens the handbook at the section `section` names at that moment.
void BindHelpKey(QWidget* window, Services& services, std::function<QString()> section);
void BindHelpKey(QWidget* window, Services& services, const QString& section);
}  // namespace Handbook
