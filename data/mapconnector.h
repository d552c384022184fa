/*
 * Declares the connect methods, one for each widget signal a mapped row may use, and a single
 * shared instance. The class holds no fields, so every method depends only on its arguments.
 * Callers pass the widget, the mapper and the row index, and the mapper's own signal then reaches
 * one slot that takes the index.
 */
#ifndef MAPCONNECTOR_H
#define MAPCONNECTOR_H

// Only pointers are used, so forward declarations are enough and includers need no Qt headers.
class QObject;
class QSignalMapper;

// Binds one signal of one widget to a QSignalMapper under an index, so that a
// single slot taking the index serves a whole row of like controls.
class MapConnector
{
public:
    // Nothing to set up, since there are no fields.
    MapConnector() {}

    void connectEditingFinished(QObject *widget, QSignalMapper *mapper, int index);
    // Binds valueChanged(int), the same signal as connectValueChanged and connectValueChangedAlt.
    void connectDSliderValueChanged(QObject *widget, QSignalMapper *mapper, int index);
    void connectValueChanged(QObject *widget, QSignalMapper *mapper, int index);
    void connectDSliderKeyPressLeft(QObject *widget, QSignalMapper *mapper, int index);
    void connectDSliderKeyPressRight(QObject *widget, QSignalMapper *mapper, int index);
    void connectInSelected(QObject *widget, QSignalMapper *mapper, int index);
    void connectOutSelected(QObject *widget, QSignalMapper *mapper, int index);
    void connectDSliderInSelected(QObject *widget, QSignalMapper *mapper, int index);
    void connectDSliderOutSelected(QObject *widget, QSignalMapper *mapper, int index);
    void connectIswheelTo(QObject *widget, QSignalMapper *mapper, int index);
    void connectIswheelDown(QObject *widget, QSignalMapper *mapper, int index);
    void connectKeyPressTo(QObject *widget, QSignalMapper *mapper, int index);
    void connectKeyPressDown(QObject *widget, QSignalMapper *mapper, int index);
    void connectKeyPressLeft(QObject *widget, QSignalMapper *mapper, int index);
    void connectKeyPressRight(QObject *widget, QSignalMapper *mapper, int index);
    void connectKeyPressPgUp(QObject *widget, QSignalMapper *mapper, int index);
    void connectKeyPressPgDn(QObject *widget, QSignalMapper *mapper, int index);
    void connectKeyPressHome(QObject *widget, QSignalMapper *mapper, int index);
    void connectKeyPressEnd(QObject *widget, QSignalMapper *mapper, int index);
    // Binds clicked() with no arguments, the form buttons emit.
    void connectClicked(QObject *widget, QSignalMapper *mapper, int index);
    void connectValueChangedAlt(QObject *widget, QSignalMapper *mapper, int index);
    void connectTriggered(QObject *widget, QSignalMapper *mapper, int index);
};

// One instance shared by every caller; with no fields, its use from any place behaves the same.
extern MapConnector mapConnector;

#endif // MAPCONNECTOR_H
