#ifndef BANDWIDGETS_H
#define BANDWIDGETS_H

class Ui_Form1;
class QLabel;
class MyLineEdit;
class DSlider;

// Maps a band index 0..30 to the widgets of its column in the band table, and
// shows, hides, enables or disables the widgets of a range of bands.
class BandWidgets
{
public:
    BandWidgets() {}

    // No widget for a band outside 0..30.
    QLabel *bandLabel(int band, Ui_Form1 *form) const;
    MyLineEdit *bandFreqEdit(int band, Ui_Form1 *form) const;
    MyLineEdit *bandQValueEdit(int band, Ui_Form1 *form) const;
    MyLineEdit *bandGainEdit(int band, Ui_Form1 *form) const;
    DSlider *bandGainSlider(int band, Ui_Form1 *form) const;

    // Bands first..last inclusive, ascending; nothing when last < first.
    void setBandLabelsVisible(int first, int last, Ui_Form1 *form, bool on) const;
    void setBandFreqEditsVisible(int first, int last, Ui_Form1 *form, bool on) const;
    void setBandQValueEditsVisible(int first, int last, Ui_Form1 *form, bool on) const;
    void setBandGainEditsVisible(int first, int last, Ui_Form1 *form, bool on) const;
    void setBandGainSlidersVisible(int first, int last, Ui_Form1 *form, bool on) const;
    void setBandLabelsEnabled(int first, int last, Ui_Form1 *form, bool on) const;
    void setBandFreqEditsEnabled(int first, int last, Ui_Form1 *form, bool on) const;
    void setBandQValueEditsEnabled(int first, int last, Ui_Form1 *form, bool on) const;
    void setBandGainEditsEnabled(int first, int last, Ui_Form1 *form, bool on) const;
    void setBandGainSlidersEnabled(int first, int last, Ui_Form1 *form, bool on) const;
};

extern BandWidgets bandWidgets;

#endif // BANDWIDGETS_H
