#ifndef MAINCONTROLRIG_H
#define MAINCONTROLRIG_H

// The control strip in a window of its own, beside the simulated processor and
// a link to it: where the strip's tests start from. A test object derives from
// it; Qt Test runs its initTestCase, init and cleanup, so every test function
// finds a fresh strip on the store's values at start.

#include "app/maincontrol.h"

#include <QObject>
#include <QSignalSpy>
#include <QWidget>

#include <memory>

class LinkClient;
class ModalAnswerer;
class SimulatedProcessor;

class MainControlRig : public QObject
{
    Q_OBJECT

protected:
    MainControlRig();
    ~MainControlRig() override;

protected slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    template <class T>
    T *part(const char *name) const
    {
        T *found = strip->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("the strip has no %s", name);
        return found;
    }
    bool connectLink();
    void disconnectLink();
    void setVolumes(int music, int mic, int effect);

    std::unique_ptr<SimulatedProcessor> processor;
    std::unique_ptr<LinkClient> client;
    std::unique_ptr<QWidget> window;
    MainControl *strip = nullptr;
    std::unique_ptr<QSignalSpy> sent;
    std::unique_ptr<ModalAnswerer> answerer;
};

#endif // MAINCONTROLRIG_H
