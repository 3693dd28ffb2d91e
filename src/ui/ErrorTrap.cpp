/*
 * Runs one numbered handler step inside a catch-all and turns any failure into a warning box shown
 * through Services. A DataError's number is kept for lastError. An unreachable server is passed to
 * ServerWatch and returns false without a box. Other exceptions report their what() text, and
 * anything else reports a generic message.
 */
#include "ErrorTrap.h"

#include "ServerWatch.h"
#include "data/DataError.h"

#include <exception>

const char* ErrorTrap::SupportAddress = "support@quillmere.example";

ErrorTrap::ErrorTrap(Services& services, QWidget* parent, QString location)
    : m_services(services), m_parent(parent), m_location(std::move(location))
{}

bool ErrorTrap::operator()(int step, const std::function<void()>& statement)
{
    QString description;
    // This is reset before every step, so lastError describes only the latest one, and failures
    // that are not a DataError leave it 0.
    m_lastError = 0;
    try {
        statement();
        return true;
    } catch (const DataError& error) {
        m_lastError = error.number();
        if (error.number() == DataErrors::ServerUnreachable) {
            ServerWatch::instance().lost(error.description());
            return false;
        }
        description = error.description();
    } catch (const std::exception& error) {
        description = QString::fromLocal8Bit(error.what());
    } catch (...) {
        description = tr("Unknown error");
    }
    MessageRequest request;
    request.icon = QMessageBox::Warning;
    request.buttons = QMessageBox::Ok;
    request.defaultButton = QMessageBox::Ok;
    request.title = tr("Application Error");
    request.text = ReportText(description, m_location, step);
    m_services.message(m_parent, request);
    return false;
}

QString ErrorTrap::ReportText(const QString& description, const QString& location, int step)
{
    return description + QStringLiteral("\r\n") + location + tr("at line %1").arg(step) + QStringLiteral("\r\r") +
           tr("Please email screenshot of this message to %1").arg(QString::fromLatin1(SupportAddress));
}
