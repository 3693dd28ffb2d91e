#pragma once

#include "Services.h"

#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <functional>

// The common error trap of command handlers: each statement runs as a numbered step; a step that
// throws is reported in the "Application Error" box and the handler goes on with its next step.
// A step that lost the database server is no program fault: it is told to the ServerWatch, which
// says so in the windows and tries the server again, and no box is shown.
//
//   ErrorTrap trap(m_services, this, "in Telvarin11/7/2013.Form1.PushButton1_Click ");
//   trap(100, [&] { ... });
//   if (!trap(102, [&] { ... })) return;
class ErrorTrap {
    Q_DECLARE_TR_FUNCTIONS(ErrorTrap)

public:
    ErrorTrap(Services& services, QWidget* parent, QString location);
    // Runs the step; returns false (after the report) when it threw.
    bool operator()(int step, const std::function<void()>& statement);
    // The DataError number of the last step that failed (0: none, or not a DataError).
    int lastError() const { return m_lastError; }

    // The report's text: description, CRLF, location, "at line ", step, CR CR, e-mail request.
    static QString ReportText(const QString& description, const QString& location, int step);
    static const char* SupportAddress;

private:
    Services& m_services;
    QWidget* m_parent;
    QString m_location;
    int m_lastError = 0;
};
