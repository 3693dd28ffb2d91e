#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;
class RecordSource;

// The navigator bar of a record source: first / previous / next / last buttons around the source's
// caption. Moving with it changes the source's current row; the bound controls follow.
class NavigatorBar : public QWidget {
    Q_OBJECT
public:
    NavigatorBar(RecordSource* source, const QString& itemName, QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const;

    QToolButton* firstButton() const { return m_first; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* lastButton() const { return m_last; }

private:
    void move(void (RecordSource::*step)());
    void updateButtons();

    QPointer<RecordSource> m_source;
    QToolButton* m_first;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_last;
    QLabel* m_caption;
};
