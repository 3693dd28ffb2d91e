#pragma once

#include <QDialog>

class QRadioButton;

// Export: which contacts (all, or the one shown) and in which format. The file is asked for afterwards.
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    enum Format { VCard, Csv };
    // currentName: the contact shown, empty when there is none (then only "all" can be chosen).
    ExportDialog(const QString& currentName, QWidget* parent = nullptr);

    bool allContacts() const;
    Format format() const;

    QRadioButton* optAll = nullptr;
    QRadioButton* optCurrent = nullptr;
    QRadioButton* optVCard = nullptr;
    QRadioButton* optCsv = nullptr;
};
