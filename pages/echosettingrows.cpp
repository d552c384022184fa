#include "pages/echosettingrows.h"

#include "connect/communicationthread.h"
#include "data/mapconnector.h"
#include "data/commandpair.h"
#include "widgets/hslider.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QScrollBar>
#include <QSignalMapper>
#include <QStyle>
#include <QWidget>

#include <array>

namespace {

// Echo delay in milliseconds by delay slider step.
constexpr std::array<int, 16> kEchoDelayMs = {12, 24, 36, 49, 61, 73, 86, 98, 110, 122, 135, 147, 159, 172, 184, 196};

} // namespace

EchoSettingRows::EchoSettingRows(int *settings, CommandAddress first, QVector<Text> texts)
    : settings(settings),
      first(first),
      texts(texts)
{
}

QSignalMapper *EchoSettingRows::attach(QWidget *page)
{
    sliders.clear();
    labels.clear();
    auto *mapper = new QSignalMapper(page);
    for (int n = 1; n <= texts.size(); ++n) {
        sliders << page->findChild<HSlider *>(QString("horizontalSlider_%1").arg(n));
        labels << page->findChild<QLabel *>(QString("label_%1").arg(n));
        mapConnector.connectValueChanged(sliders.last(), mapper, n - 1);
    }
    QObject::connect(mapper, SIGNAL(mapped(int)), page, SLOT(Slider_slot(int)));
    QObject::connect(page, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
                     CommunicationThread::getInstance(), SLOT(Write(QByteArray,QByteArray)));
    // The rows sit in a scroll area, which sizes its scroll bars as it is made
    // and so styles them before the form gives the area its style sheet;
    // setting that sheet does not style them again (the area shares the style
    // of the page around it and is not polished yet). They take it now.
    if (auto *area = page->findChild<QAbstractScrollArea *>()) {
        for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
            bar->style()->unpolish(bar);
            bar->style()->polish(bar);
        }
    }
    return mapper;
}

HSlider *EchoSettingRows::slider(int index) const
{
    return index >= 0 && index < sliders.size() ? sliders.at(index) : nullptr;
}

QLabel *EchoSettingRows::valueLabel(int index) const
{
    return index >= 0 && index < labels.size() ? labels.at(index) : nullptr;
}

CommandPair EchoSettingRows::apply(int num) const
{
    const int value = sliders.at(num)->value();
    settings[num] = value;
    labels.at(num)->setText(valueText(texts.at(num), value));
    return CommandPair::byteSetting({first.group, first.param + num}, value);
}

void EchoSettingRows::showStored() const
{
    for (int i = 0; i < sliders.size(); ++i)
        sliders.at(i)->setValue(settings[i]);
}

void EchoSettingRows::lock() const
{
    for (int i = 0; i < sliders.size(); ++i) {
        sliders.at(i)->setEnabled(false);
        labels.at(i)->setStyleSheet("color: rgb(255, 140, 0);");
    }
}

int EchoSettingRows::delayToMs(int index)
{
    return index >= 0 && index < int(kEchoDelayMs.size()) ? kEchoDelayMs[index] : 0;
}

QString EchoSettingRows::valueText(Text text, int value)
{
    switch (text) {
    case DelayTable:
        return QString::number(delayToMs(value)) + "ms";
    case TripleMs:
        return QString::number(3 * value) + "ms";
    case Tenths:
        return QString::number(value / 10.0, 'g', 6) + "s";
    case Ms:
        return QString::number(value) + "ms";
    case Plain:
        break;
    }
    return QString::number(value);
}
