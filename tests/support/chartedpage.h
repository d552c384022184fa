#ifndef CHARTEDPAGE_H
#define CHARTEDPAGE_H

// A parameter page beside its channel's response chart in one window, the
// chart registered in `charts` as the channel's strip would register it (or
// left out, for a page used before its strip exists).

#include "data/alldata.h"
#include "data/charthelpers.h"
#include "widgets/chartview.h"

#include <QHBoxLayout>
#include <QWidget>

template <typename Page>
struct ChartedPage {
    ChartedPage(int channel, bool withChart) : channel(channel)
    {
        auto *layout = new QHBoxLayout(&window);
        if (withChart) {
            chart = new Chartview(&window);
            chart->setMinimumSize(500, 200);
            layout->addWidget(chart);
            charts[channel] = chart;
            pushChannelToChart(channel);
        }
        page = new Page(&window);
        layout->addWidget(page);
        window.resize(1400, 220);
    }
    ~ChartedPage() { charts[channel] = nullptr; }

    int channel;
    QWidget window;
    Chartview *chart = nullptr;
    Page *page;
};

#endif // CHARTEDPAGE_H
