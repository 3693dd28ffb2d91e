#pragma once

#include "sync/SyncStore.h"

#include <QDialog>
#include <QList>

class QLabel;
class QRadioButton;
class QPushButton;
class QGridLayout;
struct Services;

// The contacts changed differently here and on the server, one at a time: for each field both
// values, this book's chosen first; "Keep Chosen" stores the choice (the next sync sends it),
// "Later" leaves both versions as they are. Nothing is decided without the person.
class SyncConflictDialog : public QDialog {
    Q_OBJECT
public:
    SyncConflictDialog(Services& services, QList<SyncConflict> conflicts, QWidget* parent = nullptr);

    QLabel* ContactName = nullptr;
    QList<QRadioButton*> HereOptions;    // one per field of the contact shown
    QList<QRadioButton*> ServerOptions;
    QPushButton* KeepButton = nullptr;
    QPushButton* LaterButton = nullptr;

    int chosen() const { return m_chosen; }  // how many contacts the person decided

signals:
    void resolved();

private:
    void showConflict(int index);
    void keep();
    void later();

    Services& m_services;
    QList<SyncConflict> m_conflicts;
    int m_index = 0;
    int m_chosen = 0;
    QWidget* m_fields = nullptr;
    QGridLayout* m_grid = nullptr;
};
