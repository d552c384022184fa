// The painted controls ask for a repaint of a shown window when what they show
// changes: after a setter, and at each step of their animations. grab() paints
// from scratch and cannot tell; the paint events of an exposed window can.

#include "widgets/animationbutton.h"
#include "widgets/gaugeprogressbar.h"
#include "widgets/onevumeter.h"
#include "widgets/switchbutton.h"
#include "widgets/vumeter.h"

#include "support/paintcounter.h"
#include "support/threadlog.h"

#include <QCursor>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

struct RepaintCase {
    const char *name;
    std::function<QWidget *()> make;
    std::function<void(QWidget *)> change;
};

void enter(QWidget *widget)
{
    QEvent event(QEvent::Enter);
    QCoreApplication::sendEvent(widget, &event);
}

AnimationButton *imageButton()
{
    auto *button = new AnimationButton;
    button->setImage(QStringLiteral(":/Image/img/on.png"));
    return button;
}

SwitchButton *slidingSwitch()
{
    auto *button = new SwitchButton;
    button->ChangeBug();
    return button;
}

// For the slides and zooms, the change itself asks for nothing: every repaint
// comes from a step.
const RepaintCase cases[] = {
    {"switch, set before it slides", [] { return new SwitchButton; },
     [](QWidget *w) { static_cast<SwitchButton *>(w)->setChecked(true); }},
    {"switch, slide steps", [] { return slidingSwitch(); },
     [](QWidget *w) { static_cast<SwitchButton *>(w)->setChecked(true); }},
    {"image button, caption", [] { return imageButton(); },
     [](QWidget *w) { static_cast<AnimationButton *>(w)->setText(QStringLiteral("Mic")); }},
    {"image button, zoom steps", [] { return imageButton(); }, enter},
    {"gauge, value", [] { return new GaugeProgressBar; },
     [](QWidget *w) { static_cast<GaugeProgressBar *>(w)->setValue(40.0); }},
    {"gauge, hover steps", [] { return new GaugeProgressBar; }, enter},
    {"mono meter, level", [] { return new OneVumeter; },
     [](QWidget *w) { static_cast<OneVumeter *>(w)->setLeftValue(40.0); }},
    {"stereo meter, right level", [] { return new Vumeter; },
     [](QWidget *w) { static_cast<Vumeter *>(w)->setRightValue(40.0); }},
};

} // namespace

class TestRepaints : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ThreadLog::install(); }
    void changeSchedulesRepaint_data();
    void changeSchedulesRepaint();
};

void TestRepaints::changeSchedulesRepaint_data()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < int(std::size(cases)); ++row)
        QTest::newRow(cases[row].name) << row;
}

void TestRepaints::changeSchedulesRepaint()
{
    QFETCH(int, row);
    // The pointer away from the window, so that showing it brings no enter.
    QCursor::setPos(QPoint(-500, -500));
    std::unique_ptr<QWidget> widget(cases[row].make());
    PaintCounter counter;
    widget->installEventFilter(&counter);
    widget->resize(200, 200);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    QTRY_VERIFY(counter.paints > 0);

    // Settled: nothing more is painted unasked.
    QTest::qWait(100);
    counter.paints = 0;
    QTest::qWait(100);
    QCOMPARE(counter.paints, 0);

    cases[row].change(widget.get());
    QTRY_VERIFY(counter.paints > 0);
}

QTEST_MAIN(TestRepaints)
#include "tst_repaints.moc"
