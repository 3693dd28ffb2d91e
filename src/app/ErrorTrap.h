#pragma once

#include "Services.h"

#include <QString>
#include <QWidget>
#include <functional>

// The common error trap of command handlers: each statement runs as a numbered step; a step that
// throws is reported in the "Application Error" box and the handler goes on with its next step.
//
//   ErrorTrap trap(m_services, this, "in Telvarin11/7/2013.Form1.PushButton1_Click ");
//   trap(100, [&] { ... });
//   if (!trap(102, [&] { ... })) return;
class ErrorTrap {
public:
    ErrorTrap(Services& services, QWidget* parent, QString location);
    // Runs the step; returns false (after the report) when it threw.
    bool operator()(int step, const std::function<void()>& statement);

    // The report's text: description, CRLF, location, "at line ", step, CR CR, e-mail request.
    static QString ReportText(const QString& description, const QString& location, int step);
    static const char* SupportAddress;

private:
    Services& m_services;
    QWidget* m_parent;
    QString m_location;
};
