/*
 * Each connect method passes one signal signature to bind. bind registers the index on the mapper
 * and connects that signal to the mapper's map slot, so the mapper emits its mapped signal
 * carrying the index. Several methods use the same signature: valueChanged(int) serves three, and
 * InSelected, OutSelected, keyPressLeft and keyPressRight serve two each. The connections are
 * string based and are resolved at run time, so a widget without the named signal makes Qt print a
 * warning and leave it unconnected, while the mapping is still set.
 */
#include "data/mapconnector.h"

#include <QObject>
#include <QSignalMapper>

namespace {

void bind(QObject *widget, const char *signal, QSignalMapper *mapper, int index)
{
    // The mapping is set before the connect, so the first emission already carries the index.
    mapper->setMapping(widget, index);
    // No unique-connection flag is used, so binding the same widget and signal twice makes map run
    // twice per emission.
    QObject::connect(widget, signal, mapper, SLOT(map()));
}

} // namespace

void MapConnector::connectEditingFinished(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(editingFinished()), m, i); }
void MapConnector::connectDSliderValueChanged(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(valueChanged(int)), m, i); }
// The same signal as connectDSliderValueChanged and connectValueChangedAlt.
void MapConnector::connectValueChanged(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(valueChanged(int)), m, i); }
void MapConnector::connectDSliderKeyPressLeft(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(keyPressLeft()), m, i); }
void MapConnector::connectDSliderKeyPressRight(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(keyPressRight()), m, i); }
void MapConnector::connectInSelected(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(InSelected()), m, i); }
void MapConnector::connectOutSelected(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(OutSelected()), m, i); }
// The same signal as connectInSelected; connectDSliderOutSelected likewise matches
// connectOutSelected.
void MapConnector::connectDSliderInSelected(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(InSelected()), m, i); }
void MapConnector::connectDSliderOutSelected(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(OutSelected()), m, i); }
void MapConnector::connectIswheelTo(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(IswheelTo()), m, i); }
void MapConnector::connectIswheelDown(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(IswheelDown()), m, i); }
void MapConnector::connectKeyPressTo(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(keyPressTo()), m, i); }
void MapConnector::connectKeyPressDown(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(keyPressDown()), m, i); }
void MapConnector::connectKeyPressLeft(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(keyPressLeft()), m, i); }
void MapConnector::connectKeyPressRight(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(keyPressRight()), m, i); }
void MapConnector::connectKeyPressPgUp(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(keyPressPgUp()), m, i); }
void MapConnector::connectKeyPressPgDn(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(keyPressPgDn()), m, i); }
void MapConnector::connectKeyPressHome(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(keyPressHome()), m, i); }
void MapConnector::connectKeyPressEnd(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(keyPressEnd()), m, i); }
void MapConnector::connectClicked(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(clicked()), m, i); }
void MapConnector::connectValueChangedAlt(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(valueChanged(int)), m, i); }
// For actions, whose triggered() carries no argument here.
void MapConnector::connectTriggered(QObject *w, QSignalMapper *m, int i) { bind(w, SIGNAL(triggered()), m, i); }
