#include "TelvarinApplication.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "data/DataError.h"
#include "ui/ServerWatch.h"

#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {
// Plain QWidget windows (the main window, the splash) are announced to assistive technology as
// windows, the way dialogs are announced as dialogs, so that a screen reader or a test driving the
// program from outside finds them by role.
QAccessibleInterface* windowAccessible(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->isWindow() && (className == QLatin1String("Form1") || className == QLatin1String("Splash")))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}
}  // namespace

TelvarinApplication::TelvarinApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    QAccessible::installFactory(windowAccessible);
}

bool TelvarinApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        int number = 0;
        QString description;
        CurrentFailure(&number, &description);
        if (number == DataErrors::ServerUnreachable) {
            // The server went away under a step: the step stored nothing, the windows keep what
            // they show, and the program waits for the server rather than ending.
            ServerWatch::instance().lost(description);
            return false;
        }
        ReportRuntimeError(number, description);
        // The handler was cut short and nothing it left behind can be trusted; what was stored
        // is in the database already.
        std::exit(1);
    }
}

void TelvarinApplication::CurrentFailure(int* number, QString* description)
{
    try {
        throw;
    } catch (const DataError& error) {
        *number = error.number();
        *description = error.description();
    } catch (const std::exception& error) {
        *number = 0;
        *description = QString::fromLocal8Bit(error.what());
    } catch (...) {
        *number = 0;
        *description = tr("Unknown error");
    }
}

QString TelvarinApplication::RuntimeErrorText(int number, const QString& description)
{
    return tr("Run-time error '%1':").arg(number) + QStringLiteral("\r\n\r\n") + description;
}

void TelvarinApplication::ReportRuntimeError(int number, const QString& description)
{
    const QString text = RuntimeErrorText(number, description);
    std::fprintf(stderr, "Telvarin: %s\n",
                 qPrintable(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
    std::fflush(stderr);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Telvarin"), text, QMessageBox::Ok);
    box.setAccessibleName(QStringLiteral("Telvarin"));
    box.setAccessibleDescription(text);
    box.exec();
}
