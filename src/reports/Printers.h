#pragma once

#include "reports/engine/PrinterSettings.h"

#include <QPageSize>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QWidget;
class ReportPreview;
struct Services;

// The report launcher: connects the report data afresh, shows a report modally and switches the
// default printer's orientation around it.
namespace Printers {

// Module state, shared by the three operations.
inline quintptr reportWindowHandle = 0;  // the report window given to the last SetPrinterOrientation
inline int savedOrientation = 0;         // the printer's "orientation-requested" before, 0 when it had none
inline QString savedPaperSize;           // its "media" before, empty when it had none
inline QString savedPrinter;             // the printer the saved values belong to
inline bool settingsSaved = false;       // a change is waiting to be undone

// Shows report 1, 2 or 3 and returns when its window is closed; any other number opens and closes the
// report connection and shows nothing. Errors (the database cannot be opened, a stored query is
// missing, the report does not fit the paper) reach the caller; the printer is put back first.
// `parent` owns the report window; `services` (optional) shows its messages.
void ShowReport(int reportNumber, QWidget* parent = nullptr, Services* services = nullptr);

// Remembers the window, then switches the default printer to portrait (1) or landscape (2); 0 keeps
// the orientation. Paper size and orientation are saved for RestorePrinterOrientation. With no printer,
// or when its settings cannot be read or stored, nothing changes and the report is shown all the same:
// every print job carries its orientation anyway.
void SetPrinterOrientation(quintptr windowHandle, int orientation);

// Gives the printer changed by the last SetPrinterOrientation its saved orientation and paper size.
// Does nothing when nothing was changed. Throws PrinterSettingsError when they cannot be stored.
void RestorePrinterOrientation();

// The spooler's settings; CUPS unless a test put a fake in place (null: back to CUPS).
PrinterSettings& printerSettings();
void setPrinterSettings(std::shared_ptr<PrinterSettings> settings);

// How a prepared report window is shown; exec() when empty. Tests replace it to look at the report
// without blocking.
inline std::function<void(ReportPreview&)> showModal;
// The paper reports are laid out on first; the default printer's when empty.
inline std::function<QPageSize()> paper;

}  // namespace Printers
