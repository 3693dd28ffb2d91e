/*
 * Builds the Services used outside tests, each member a lambda over Qt dialogs, the desktop or a
 * shared random generator. seedRandom and random capture the same generator, so a seed fixes the
 * sequence that random then yields.
 */
#include "Services.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <bit>
#include <memory>
#include <random>

Services Services::real()
{
    Services services;
    services.programFolder = [] { return QCoreApplication::applicationDirPath(); };
    services.message = [](QWidget* parent, const MessageRequest& request) {
        QMessageBox box(request.icon, request.title, request.text, request.buttons, parent);
        if (request.defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(request.defaultButton);
        if (!request.details.isEmpty())
            box.setDetailedText(request.details);
        for (auto it = request.buttonTexts.cbegin(); it != request.buttonTexts.cend(); ++it)
            if (QAbstractButton* button = box.button(it.key()))
                button->setText(it.value());
        box.setAccessibleName(request.title);
        box.setAccessibleDescription(request.text);
        box.exec();
        const QMessageBox::StandardButton chosen = box.standardButton(box.clickedButton());
        // When no standard button was clicked, the box was closed another way and the request's
        // default is the answer.
        return chosen != QMessageBox::NoButton ? chosen : request.defaultButton;
    };
    services.now = [] { return QDateTime::currentDateTime(); };

    // Shared so that seedRandom and random act on one generator after both lambdas are copied out
    // of this function.
    auto generator = std::make_shared<std::mt19937>();
    services.seedRandom = [generator](double seed) {
        // The seed's 64-bit pattern, split into its low and high 32 bits, feeds the seed sequence,
        // so equal seeds give equal sequences.
        const auto bits = std::bit_cast<std::uint64_t>(seed);
        std::seed_seq sequence{static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
        generator->seed(sequence);
    };
    services.random = [generator] {
        // 53 random bits: strictly below 1, which a distribution over float rounding cannot promise.
        const double high = (*generator)() >> 5;
        // high keeps 27 of the 32 bits and low keeps 26. high times 2^26 plus low is at most 2^53
        // − 1, so the largest result is (2^53 − 1) / 2^53.
        const double low = (*generator)() >> 6;
        return (high * 67108864.0 + low) / 9007199254740992.0;
    };
    services.openWebPage = [](const QString& address) {
        try {
            QDesktopServices::openUrl(QUrl(address));
        } catch (...) {
            // The page is a courtesy; no failure to show it concerns the user.
        }
    };
    services.askPassword = [](QWidget* parent, const QString& title, const QString& label) -> std::optional<QString> {
        QInputDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("PasswordDialog"));
        dialog.setWindowTitle(title);
        dialog.setLabelText(label);
        dialog.setTextEchoMode(QLineEdit::Password);
        dialog.setAccessibleName(title);
        dialog.setAccessibleDescription(QStringLiteral("PasswordDialog"));
        // The typed text box is read out by its caption, as every text box of the program.
        auto* text = dialog.findChild<QLineEdit*>();
        auto* caption = dialog.findChild<QLabel*>();
        if (text && caption) {
            text->setObjectName(QStringLiteral("PasswordText"));
            caption->setObjectName(QStringLiteral("PasswordCaption"));
            caption->setBuddy(text);
        }
        // Cancelling or closing the dialog gives nullopt, which is distinct from an accepted empty
        // password.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    };
    services.chooseFile = [](QWidget* parent, const FileRequest& request) {
        const QString filters = request.filters.join(QStringLiteral(";;"));
        // Open starts in the home folder; Save starts at the suggested name inside it.
        if (request.mode == FileRequest::Open)
            return QFileDialog::getOpenFileName(parent, request.title, QDir::homePath(), filters);
        QString path =
            QFileDialog::getSaveFileName(parent, request.title, QDir::home().filePath(request.suggestedName), filters);
        // A name typed without its ending gets the ending of the format chosen.
        if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty() && !request.suggestedName.isEmpty())
            path += QLatin1Char('.') + QFileInfo(request.suggestedName).suffix();
        // Example: a suggested name of contacts.vcf and a typed /home/a/list give
        // /home/a/list.vcf. The empty path from cancelling is returned unchanged.
        return path;
    };
    services.splashSeconds = 4.0;
    return services;
}
