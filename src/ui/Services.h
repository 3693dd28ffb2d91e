#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QMap>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One message box as the program asks for it; tests read these back in order.
struct MessageRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString title;
    QString text;
    QString details{};  // a long list (the warnings of an import) shown on demand, scrollable
    // Captions that replace the standard ones of some buttons ("Keep mine" on Yes); the answer is
    // still the standard button.
    QMap<QMessageBox::StandardButton, QString> buttonTexts{};

    // The program's three kinds of message: a Yes/No question, a refusal and a confirmation.
    static MessageRequest Question(const QString& text, QMessageBox::StandardButton defaultButton = QMessageBox::No)
    {
        return {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, defaultButton,
                QCoreApplication::translate("MessageRequest", "Question"), text};
    }
    static MessageRequest Refusal(const QString& text)
    {
        return {QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok,
                QCoreApplication::translate("MessageRequest", "Error"), text};
    }
    static MessageRequest Information(const QString& text)
    {
        return {QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok,
                QCoreApplication::translate("MessageRequest", "Information"), text};
    }
};

// A file to open or to save to, as the program asks the user for it.
struct FileRequest {
    enum Mode { Open, Save };
    Mode mode = Open;
    QString title;
    QStringList filters;    // "vCard files (*.vcf)", … ; the first is the one offered first
    QString suggestedName;  // Save: the file name offered
};

// Everything a window needs from outside the process. Windows receive a Services& from Form1;
// tests hand in one with fakes (scripted message answers, a fixed clock, a temporary folder).
struct Services {
    // The program folder (the executable's folder). Also sets Access1's program folder.
    std::function<QString()> programFolder;
    // Shows a message box and returns the button the user chose.
    std::function<QMessageBox::StandardButton(QWidget* parent, const MessageRequest&)> message;
    std::function<QDateTime()> now;
    std::function<void(double seed)> seedRandom;
    std::function<double()> random;  // uniform in [0, 1)
    // Opens a web address with the desktop's default handler, never waiting for it.
    std::function<void(const QString& address)> openWebPage;
    // Asks for a password (masked): the text typed, or nothing when the person cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& title, const QString& label)> askPassword;
    // Asks for a file to read or write; an empty path when the user cancelled.
    std::function<QString(QWidget* parent, const FileRequest&)> chooseFile;
    // Seconds the splash window stays up.
    double splashSeconds = 4.0;

    // The real services of the program users start.
    static Services real();
};
