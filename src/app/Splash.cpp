#include "Splash.h"

#include "ui/AppSettings.h"
#include "ui/Services.h"
#include "ui/WindowBehaviours.h"

#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <algorithm>

namespace {
// Sizes in twips.
constexpr int StripHeight = 300;
constexpr int CheckLeft = 120;
constexpr int CheckWidth = 4215;
constexpr int CheckHeight = 375;
constexpr int CheckGap = 20;
constexpr int LineInset = 10;
constexpr int LineLength = 10000;

// The check box keeps its height, but draws its box and caption at its bottom edge rather than in its
// middle: what the user sees stays by the window's bottom edge whatever the height of the font.
class BottomCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const int shown = std::min(option.rect.height(), sizeHint().height());
        option.rect.setTop(option.rect.bottom() + 1 - shown);
        painter.drawControl(QStyle::CE_CheckBox, option);
    }
    // A click anywhere on the box's strip ticks it, the caption drawn low as it is.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

QFrame* makeLine(QWidget* parent, const QString& name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Qt::black);
    line->setPalette(palette);
    line->setAccessibleName(QCoreApplication::translate("Splash", "Frame line"));
    line->setAccessibleDescription(name);
    return line;
}
}  // namespace

Splash::Splash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Splash"));
    // Not "Telvarin": that is the main window's name, and both are on screen at start.
    setAccessibleName(tr("Telvarin splash screen"));
    setAccessibleDescription(QStringLiteral("Splash"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setAccessibleName(tr("Splash picture"));
    Image1->setAccessibleDescription(QStringLiteral("Image1"));

    Check1 = new BottomCheckBox(tr("Hide this at next startup"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setAccessibleDescription(QStringLiteral("Check1"));
    QFont font(QStringLiteral("Arial"), 9);
    font.setBold(true);
    Check1->setFont(font);
    // White like the window: a check box otherwise fills its background from the button face.
    Check1->setBackgroundRole(QPalette::Window);
    Check1->setAutoFillBackground(true);
    Check1->setFocusPolicy(Qt::StrongFocus);
    connect(Check1, &QCheckBox::clicked, this, &Splash::Check1_Click);

    Line1 = makeLine(this, QStringLiteral("Line1"));
    Line2 = makeLine(this, QStringLiteral("Line2"));
    Line3 = makeLine(this, QStringLiteral("Line3"));
    Line4 = makeLine(this, QStringLiteral("Line4"));
}

QString Splash::firstPicture(const QString& programFolder)
{
    const QDir folder(programFolder + QStringLiteral("/Splash"));
    if (!folder.exists())
        return QString();
    const QStringList names = folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (names.isEmpty())
        return QString();
    return folder.filePath(names.first());
}

void Splash::SplashShow(Services& services)
{
    // A setting that is not a number, like a picture that cannot be read, is a cosmetic fault: the
    // splash is skipped rather than stopping the start-up.
    bool isNumber = false;
    const double showAgain =
        AppSettings::GetSetting(QStringLiteral("ShowAgain"), QStringLiteral("0")).trimmed().toDouble(&isNumber);
    if (!isNumber || showAgain != 0)
        return;

    const QString path = firstPicture(services.programFolder());
    if (path.isEmpty() || !FileExists(path))
        return;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return;

    setWindowTitle(QStringLiteral("Telvarin"));
    Check1->setChecked(false);

    // Laid out in pixels from the picture's own size, so the picture fills the top exactly and the
    // strip below it keeps its height in twips.
    const int width = picture.width();
    const int height = picture.height() + twipsToPixels(StripHeight, this);
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->setGeometry(0, 0, width, height);
    setFixedSize(width, height);

    const int checkHeight = twipsToPixels(CheckHeight, this);
    Check1->setGeometry(twipsToPixels(CheckLeft, this), height - checkHeight - twipsToPixels(CheckGap, this),
                        twipsToPixels(CheckWidth, this), checkHeight);

    const int thickness = 1;
    const int length = twipsToPixels(LineLength, this);
    const int inset = twipsToPixels(LineInset, this);
    Line1->setGeometry(0, 0, thickness, length);
    Line2->setGeometry(0, 0, length, thickness);
    Line3->setGeometry(width - inset, 0, thickness, length);
    Line4->setGeometry(0, height - inset, length, thickness);

    show();
    CentreWindow(this);
    raise();
    // The check box is the window's one control: a keyboard user ticks it with the space bar.
    activateWindow();
    Check1->setFocus(Qt::ActiveWindowFocusReason);
    SplashWait(services.splashSeconds);
    hide();
}

void Splash::SplashWait(double seconds)
{
    // The window stays responsive (painting, the check box) without spinning the processor.
    QEventLoop loop;
    // A precise timer: a coarse one may fire up to 5% early.
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void Splash::Check1_Click(bool checked)
{
    AppSettings::SaveSetting(QStringLiteral("ShowAgain"), checked ? QStringLiteral("1") : QStringLiteral("0"));
}
