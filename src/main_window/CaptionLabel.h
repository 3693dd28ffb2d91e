#pragma once

#include "FieldCaptions.h"

#include <QLabel>

// A field caption of the record form. A caption is the user's own text and may be of any length; one
// longer than the form can hold shows elided, the whole text as its tooltip, so the boxes beside it
// stay in the window. text() is always the whole caption: it is what Edit Labels shows and stores.
// A caption's Alt+letter key (its mnemonic, underlined) moves the focus to its box; the window chooses
// the letter from the caption's current text, so the text itself never holds an '&'.
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    // Characters of an average width a caption is given before it is elided: as many as Edit Labels
    // accepts.
    static constexpr int MaxShownLength = FieldCaptions::MaxLength;

    explicit CaptionLabel(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as painted: the caption, or its start and an ellipsis.
    QString shownText() const;
    // The character of the caption that is its key (-1: none); the caption's text must not change
    // before the next call, which the window makes whenever it applies captions.
    void setMnemonic(int position);
    int mnemonic() const { return m_mnemonic; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int widthLimit() const;

    int m_mnemonic = -1;
    int m_shortcutId = 0;
};
