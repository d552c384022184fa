/*
 * Resolves a band index to the widgets of its column in the generated form. It does this through
 * tables of pointers to Ui_Form1 members, built by an X-macro over columns 1..31. Band 0 maps to
 * the widgets numbered 1 and band 30 to those numbered 31. The lookup functions index a table and
 * read that member from the form they are given. The range functions walk the same tables and call
 * one QWidget setter, with the given flag, on each widget they find.
 */
#include "data/bandwidgets.h"

#include "ui_form1.h"

namespace {

// The column numbers are listed once and expanded with each member macro, so the five tables
// always have the same length and order.
#define BAND_NUMBERS(X) \
    X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) \
    X(17) X(18) X(19) X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31)

#define LABEL_MEMBER(n) &Ui_Form1::label##n,
#define FREQ_MEMBER(n) &Ui_Form1::lineEdit_Freq_##n,
#define QVALUE_MEMBER(n) &Ui_Form1::lineEdit_QValue_##n,
#define GAIN_MEMBER(n) &Ui_Form1::lineEdit_Gain_##n,
#define SLIDER_MEMBER(n) &Ui_Form1::Slider__Gain_##n,

// Each table holds pointers to members, not widgets: one table serves any Ui_Form1 instance, and
// the form is supplied at each call.
QLabel *Ui_Form1::*const labelMembers[] = {BAND_NUMBERS(LABEL_MEMBER)};
MyLineEdit *Ui_Form1::*const freqMembers[] = {BAND_NUMBERS(FREQ_MEMBER)};
MyLineEdit *Ui_Form1::*const qValueMembers[] = {BAND_NUMBERS(QVALUE_MEMBER)};
MyLineEdit *Ui_Form1::*const gainMembers[] = {BAND_NUMBERS(GAIN_MEMBER)};
DSlider *Ui_Form1::*const sliderMembers[] = {BAND_NUMBERS(SLIDER_MEMBER)};

// Must equal the length of every table. The array-reference parameters below accept only tables of
// exactly this size, so a table of any other length fails to compile.
constexpr int columnCount = 31;

// Returns null for a band outside 0..30 or a null form, so callers may pass any index and must
// check the result.
template <typename Widget>
Widget *member(Widget *Ui_Form1::*const (&members)[columnCount], int band, Ui_Form1 *form)
{
    if (band < 0 || band >= columnCount || !form)
        return nullptr;
    return form->*members[band];
}

// Calls the setter, passed as a pointer to a QWidget member function, on each band from first to
// last. Bands with no widget are skipped, so a range running past 30 touches only the columns that
// exist.
template <typename Widget>
void forRange(Widget *Ui_Form1::*const (&members)[columnCount], int first, int last, Ui_Form1 *form,
              void (QWidget::*apply)(bool), bool on)
{
    for (int band = first; band <= last; ++band) {
        if (QWidget *widget = member(members, band, form))
            (widget->*apply)(on);
    }
}

} // namespace

QLabel *BandWidgets::bandLabel(int band, Ui_Form1 *form) const { return member(labelMembers, band, form); }
MyLineEdit *BandWidgets::bandFreqEdit(int band, Ui_Form1 *form) const { return member(freqMembers, band, form); }
MyLineEdit *BandWidgets::bandQValueEdit(int band, Ui_Form1 *form) const { return member(qValueMembers, band, form); }
MyLineEdit *BandWidgets::bandGainEdit(int band, Ui_Form1 *form) const { return member(gainMembers, band, form); }
DSlider *BandWidgets::bandGainSlider(int band, Ui_Form1 *form) const { return member(sliderMembers, band, form); }

void BandWidgets::setBandLabelsVisible(int first, int last, Ui_Form1 *form, bool on) const
{ forRange(labelMembers, first, last, form, &QWidget::setVisible, on); }
void BandWidgets::setBandFreqEditsVisible(int first, int last, Ui_Form1 *form, bool on) const
{ forRange(freqMembers, first, last, form, &QWidget::setVisible, on); }
void BandWidgets::setBandQValueEditsVisible(int first, int last, Ui_Form1 *form, bool on) const
{ forRange(qValueMembers, first, last, form, &QWidget::setVisible, on); }
void BandWidgets::setBandGainEditsVisible(int first, int last, Ui_Form1 *form, bool on) const
{ forRange(gainMembers, first, last, form, &QWidget::setVisible, on); }
void BandWidgets::setBandGainSlidersVisible(int first, int last, Ui_Form1 *form, bool on) const
{ forRange(sliderMembers, first, last, form, &QWidget::setVisible, on); }
void BandWidgets::setBandLabelsEnabled(int first, int last, Ui_Form1 *form, bool on) const
{ forRange(labelMembers, first, last, form, &QWidget::setEnabled, on); }
void BandWidgets::setBandFreqEditsEnabled(int first, int last, Ui_Form1 *form, bool on) const
{ forRange(freqMembers, first, last, form, &QWidget::setEnabled, on); }
void BandWidgets::setBandQValueEditsEnabled(int first, int last, Ui_Form1 *form, bool on) const
{ forRange(qValueMembers, first, last, form, &QWidget::setEnabled, on); }
void BandWidgets::setBandGainEditsEnabled(int first, int last, Ui_Form1 *form, bool on) const
{ forRange(gainMembers, first, last, form, &QWidget::setEnabled, on); }
void BandWidgets::setBandGainSlidersEnabled(int first, int last, Ui_Form1 *form, bool on) const
{ forRange(sliderMembers, first, last, form, &QWidget::setEnabled, on); }
