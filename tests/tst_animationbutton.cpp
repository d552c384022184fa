// The image button: its image zooms in on hover and out on leave, its caption
// in the text colour.

#include "support/controlinput.h"
#include "support/pixelprobe.h"
#include "widgets/animationbutton.h"

#include <QApplication>
#include <QCursor>
#include <QTemporaryDir>
#include <QtTest>

using ControlInput::activate;

namespace {

// Bounding box of the pure red pixels the image test paints with.
QRect redBox(QWidget *widget)
{
    return PixelProbe::exactColourBox(widget, Qt::red);
}

bool isUniform(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}

// Keeps the pointer off the windows to come, so that showing one does not
// bring a synthetic enter event.
void parkCursor()
{
    QCursor::setPos(QPoint(-500, -500));
    QApplication::processEvents();
}

// A 200 x 150 button in a 300 x 200 window, given a 100 x 60 red image unless
// told otherwise; the pointer waits outside.
struct ButtonWindow
{
    explicit ButtonWindow(bool withImage = true)
    {
        QImage image(100, 60, QImage::Format_ARGB32);
        image.fill(Qt::red);
        imagePath = dir.filePath(QStringLiteral("red.png"));
        image.save(imagePath);

        parkCursor();
        window.resize(300, 200);
        button = new AnimationButton(&window);
        button->setGeometry(10, 10, 200, 150);
        if (withImage)
            button->setImage(imagePath);
    }

    // In from outside, so that the button sees an enter each time.
    void hover()
    {
        leave();
        QTest::mouseMove(&window, QPoint(100, 80));
    }

    void leave()
    {
        QTest::mouseMove(&window, QPoint(250, 180));
    }

    QTemporaryDir dir;
    QString imagePath;
    QWidget window;
    AnimationButton *button;
};

// The red image in the button, whose centre is (99, 74).
const QRect restBox(99 - 37, 74 - 17 - 10, 58, 35);
const QRect fullBox(99 - 50, 74 - 30 - 10, 100, 60);

} // namespace

class TestAnimationButton : public QObject
{
    Q_OBJECT

private slots:
    void animationWithoutImagePaintsNothing();
    void animationHoverZooms();
    void animationEnterDuringLeave();
    void animationTwoEnters();
    void animationCaptionColour();
};

void TestAnimationButton::animationWithoutImagePaintsNothing()
{
    ButtonWindow fixture(false);
    AnimationButton *button = fixture.button;
    button->setText(QStringLiteral("Caption"));
    QVERIFY(activate(&fixture.window));
    QVERIFY(isUniform(button));

    button->setImage(fixture.imagePath);
    QVERIFY(!isUniform(button));
}

void TestAnimationButton::animationHoverZooms()
{
    ButtonWindow fixture;
    AnimationButton *button = fixture.button;
    button->setText(QStringLiteral("Caption"));
    QVERIFY(activate(&fixture.window));
    QCOMPARE(redBox(button), restBox);

    fixture.hover();
    QTRY_COMPARE(redBox(button), fullBox);
    fixture.leave();
    QTRY_COMPARE(redBox(button), restBox);
}

void TestAnimationButton::animationEnterDuringLeave()
{
    ButtonWindow fixture;
    AnimationButton *button = fixture.button;
    QVERIFY(activate(&fixture.window));

    fixture.hover();
    QTRY_COMPARE(redBox(button), fullBox);
    fixture.hover();
    QTRY_COMPARE(redBox(button), fullBox);
    QTest::qWait(300);
    QCOMPARE(redBox(button), fullBox);
}

void TestAnimationButton::animationTwoEnters()
{
    ButtonWindow fixture;
    AnimationButton *button = fixture.button;
    QVERIFY(activate(&fixture.window));

    // Without a leave between them, the second enter counts from 25 pixels less.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    QTRY_COMPARE(redBox(button), fullBox);
    QApplication::sendEvent(button, &enter);
    QTest::qWait(300);
    QCOMPARE(redBox(button), restBox);
}

void TestAnimationButton::animationCaptionColour()
{
    ButtonWindow fixture;
    AnimationButton *button = fixture.button;
    button->setText(QStringLiteral("Caption"));
    QPalette palette = button->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    button->setPalette(palette);
    QVERIFY(activate(&fixture.window));

    // The caption is written in the widget's text colour, and follows a change of it.
    const QRect captionStrip(0, 130, 200, 20);
    QVERIFY(captionStrip.contains(PixelProbe::exactColourBox(button, QColor(0, 0, 255))));
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    button->setPalette(palette);
    const QRect red = PixelProbe::exactColourBox(button, QColor(255, 0, 0));
    QVERIFY(captionStrip.intersects(red));
    QVERIFY(PixelProbe::exactColourBox(button, QColor(0, 0, 255)).isEmpty());
}

QTEST_MAIN(TestAnimationButton)
#include "tst_animationbutton.moc"
