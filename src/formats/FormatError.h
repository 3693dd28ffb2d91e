#pragma once

#include <QCoreApplication>
#include <QString>
#include <stdexcept>

// A file that is not what its type says: a picture named .vcf, a card without its END line, a CSV row
// with more fields than the header. `line` is the 1-based line of the file where the fault lies
// (0 when it concerns the file as a whole: it cannot be opened, it is empty). A fault found on a
// line can still condemn the whole file (`Scope::File`: the first line of a .vcf is a picture's):
// there is then no part of it worth reading.
class FormatError : public std::runtime_error {
public:
    enum class Scope { Part, File };

    FormatError(int line, const QString& message, Scope scope = Scope::Part)
        : std::runtime_error(describe(line, message).toStdString()), m_line(line), m_message(message),
          m_wholeFile(scope == Scope::File || line <= 0)
    {}

    int line() const { return m_line; }
    // Nothing of the file can be read: no offer to import the rest.
    bool wholeFile() const { return m_wholeFile; }
    const QString& message() const { return m_message; }
    // "Line 12: …", or the message alone for a fault of the whole file: what a user is shown.
    QString text() const { return describe(m_line, m_message); }

private:
    static QString describe(int line, const QString& message)
    {
        return line > 0 ? QCoreApplication::translate("ImportWarning", "Line %1: %2").arg(line).arg(message) : message;
    }

    int m_line;
    QString m_message;
    bool m_wholeFile;
};
