#ifndef PANELINPUT_H
#define PANELINPUT_H

// What the tests of the panel's windows do over and over: bring the link up
// to the simulated processor and type a value into a box.

class LinkClient;
class QLineEdit;
class QString;
class SimulatedProcessor;

namespace PanelInput {

// Points the serial scan at the processor and waits until the link reports
// the serial link up. True at once when the link is already open.
bool connectSerial(LinkClient &client, const SimulatedProcessor &processor);

// Replaces the box's text by typing and finishes with Return.
void typeValue(QLineEdit *box, const QString &text);

} // namespace PanelInput

#endif // PANELINPUT_H
