#pragma once

#include <QWidget>
#include <array>

class QCheckBox;
class QFrame;
class QLabel;
struct Services;

// The picture shown for a few seconds while the program starts, with the choice to hide it
// at later starts. The picture is the first file of the program folder's "Splash" folder.
class Splash : public QWidget {
    Q_OBJECT
public:
    explicit Splash(QWidget* parent = nullptr);

    // Shows the picture for the services' splash time and hides it again; returns at once when the
    // user switched the splash off or there is no readable picture.
    void SplashShow(Services& services);

    QLabel* Image1;
    QCheckBox* Check1;
    QFrame* Line1;
    QFrame* Line2;
    QFrame* Line3;
    QFrame* Line4;

private:
    void Check1_Click(bool checked);
    void SplashWait(double seconds);
    // The path of the picture to show, or an empty text when there is none.
    static QString firstPicture(const QString& programFolder);
};
