#pragma once

#include <QApplication>
#include <QString>

// The application object. A failure that escapes an event handler without an error trap of its own
// is reported the way the platform reports a run-time error, and the program ends.
class TelvarinApplication : public QApplication {
    Q_OBJECT
public:
    TelvarinApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // "Run-time error 'N':", an empty line, then the description.
    static QString RuntimeErrorText(int number, const QString& description);
    // Shows the run-time error box (and writes the same text to the error stream for whoever
    // started the program from a terminal).
    static void ReportRuntimeError(int number, const QString& description);

    // The number and description of whatever is being thrown; call inside a catch block.
    static void CurrentFailure(int* number, QString* description);
};
