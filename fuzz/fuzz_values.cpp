// The value readers: every codec conversion and frame layout, and the band
// table's field readers, fed NaN, the infinities, huge and negative numbers as
// well as plain ones; then the band table itself, built for any channel and
// band count, refreshed from records holding such numbers and given any text
// in its fields.

#include "fuzzsupport.h"

#include "data/alldata.h"
#include "data/bandwidgets.h"
#include "data/codec.h"
#include "data/protocol.h"
#include "equaliser/bandtext.h"
#include "equaliser/form1.h"
#include "ui_form1.h"
#include "widgets/dslider.h"
#include "widgets/mylineedit.h"

#include <QApplication>

#include <cstring>
#include <map>
#include <memory>

using namespace Protocol;

namespace {

// Reads a byte as 0..255, whether or not char is signed on the platform.
int unsignedAt(const QByteArray &bytes, int offset) { return static_cast<unsigned char>(bytes.at(offset)); }

// Picks two edge integers, orders them and checks that the conversions keep that order both ways;
// the round trip is checked only for frequencies in the audible range.
void frequencySteps(FuzzedDataProvider &in)
{
    const int a = edgeInt(in);
    const int b = edgeInt(in);
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    require(freqToIndex(low) <= freqToIndex(high), "the step index never falls as the frequency rises");
    require(indexToFreq(low) <= indexToFreq(high), "the frequency never falls as the step index rises");
    // Outside 20..20000 Hz only the ordering above is checked, so huge and negative frequencies
    // just have to stay monotonic.
    if (a >= 20 && a <= 20000) {
        const int index = freqToIndex(a);
        require(index >= 0 && index <= 2855, "20..20000 Hz give steps 0..2855");
        require(freqToIndex(indexToFreq(index)) == index, "a step is its own index");
        // The top step, 2855, has no next step to compare, so only lower steps need the next step
        // to lie above the frequency.
        require(indexToFreq(index) <= a && (index == 2855 || indexToFreq(index + 1) > a),
                "a frequency falls to its lower step");
        require(freqOnStep(a) == indexToFreq(index), "a frequency is held as its step's");
    }
}

void wireForms(FuzzedDataProvider &in)
{
    const double value = edgeNumber(in);
    // The checks below say: non-finite numbers cut to 0, and any finite number below 2147483647 in
    // magnitude drops its fraction toward zero, so 3.7 gives 3 and -3.7 gives -3.
    const int cut = cutToInt(value);
    if (!std::isfinite(value))
        require(cut == 0, "no number cuts to 0");
    else if (std::fabs(value) < 2147483647.0)
        require(std::fabs(static_cast<double>(cut)) <= std::fabs(value) && std::fabs(value - cut) < 1.0,
                "a number in range is cut toward zero");
    const float single = static_cast<float>(value);
    // These results are not checked; the calls only have to survive NaN, the infinities and the
    // range ends.
    gainToByte(single);
    qToByte(single);
    gainToTenths(single);
    tenthsToGain(single);
    tenthsToGainDouble(value);
    // Every byte from 0 to 255 must survive the trip to a gain or Q and back unchanged.
    const int byte = in.ConsumeIntegralInRange(0, 255);
    const int gainBack = gainToByte(byteToGain(byte));
    const int qBack = qToByte(byteToQ(byte));
    require(gainBack == byte, "a gain byte comes back as it was");
    require(qBack == byte, "a Q byte comes back as it was");
    // Bytes outside 0..255 are fed too, with no check on the result.
    byteToGain(edgeInt(in));
    byteToQ(edgeInt(in));
}

// Every layout: empty, or the header, its length byte, its payload and, where
// it has one, the checksum of the payload.
void frames(FuzzedDataProvider &in)
{
    // Half the time the type is one just past the known layouts on either side; otherwise it is
    // any integer.
    const int type = in.ConsumeBool() ? in.ConsumeIntegralInRange(-5, 26) : edgeInt(in);
    const int a = edgeInt(in), b = edgeInt(in), e = edgeInt(in), f = edgeInt(in), g = edgeInt(in), h = edgeInt(in);
    const float c = static_cast<float>(edgeNumber(in));
    const float d = static_cast<float>(edgeNumber(in));
    // Only the download frame reads loadedFileData, so the file is replaced only for that type.
    if (type == FrameStoreDownload)
        loadedFileData = QByteArray::fromStdString(in.ConsumeRandomLengthString(300));
    const QByteArray frame = makeFrame(type, a, b, c, d, e, f, g, h);
    // Type 0, types below -3 and types above 24 are the ones expected to give an empty frame.
    if (type == 0 || type < -3 || type > 24) {
        require(frame.isEmpty(), "an unknown layout gives no frame");
        return;
    }
    require(frame.startsWith(frameHeader), "every frame opens with the header");
    if (type == FrameStoreDownload) {
        // A download is the header, two more bytes and the whole file, with no length byte
        // checked.
        require(frame.size() == frameHeader.size() + 2 + loadedFileData.size(), "the download carries the file");
        return;
    }
    const int length = unsignedAt(frame, frameLengthOffset);
    // The length byte counts every byte after itself, so the frame ends exactly that many bytes
    // later.
    require(frame.size() == frameLengthOffset + 1 + length, "the length byte counts the payload");
    // Layouts up to FramePair, save slot and recall carry no checksum; for the rest the last byte
    // must equal sum8 of the length - 1 bytes from the group offset.
    const bool unchecked = type <= FramePair || type == FrameSaveSlot || type == FrameRecall;
    if (!unchecked)
        require(sum8(frame.mid(frameGroupOffset, length - 1)) == frame.at(frame.size() - 1),
                "the last byte is the payload's checksum");

    const int x = edgeInt(in), flagType = in.ConsumeIntegralInRange(-5, 26);
    const QByteArray flag = makeFlag(x, flagType, edgeInt(in), edgeInt(in));
    require(flag.isEmpty() || flag.startsWith(QByteArray::fromHex("3582")) || flag.at(0) == blockMarker,
            "a reply pattern is empty, an acknowledgement or a block");
    makeBlockReadFrame(edgeInt(in));
    makeReadFrame(edgeInt(in), edgeInt(in), edgeInt(in));
    // The length range -10..300 goes past both ends of what a single byte can hold.
    packFrame(in.ConsumeIntegralInRange(-10, 300), QByteArray::fromStdString(in.ConsumeRandomLengthString(40)));
}

// Gives either raw text or a number in 'g' or 'f' form with 0..20 digits plus a unit in any case;
// the "e400" suffix can turn "1" into "1e400", which overflows a double.
QString numberText(FuzzedDataProvider &in)
{
    if (in.ConsumeBool())
        return QString::fromUtf8(QByteArray::fromStdString(in.ConsumeRandomLengthString(40)));
    static const char *const units[] = {"", "Hz", "hz", "HZ", "dB", "db", "DB", " ", "e", "e400"};
    return QString::number(edgeNumber(in), in.ConsumeBool() ? 'g' : 'f', in.ConsumeIntegralInRange(0, 20))
        + QLatin1String(in.PickValueInArray(units));
}

void fieldReaders(FuzzedDataProvider &in)
{
    const QString text = numberText(in);
    // Even text such as "nan", "inf" or "1e400" must read as a finite number.
    require(std::isfinite(readBandNumber(text)), "a field reads as a finite number");
    readBandInteger(text);
    const QString bare = withoutUnit(text, QStringLiteral("Hz"));
    // withoutUnit may remove the two letters of "Hz" and nothing else.
    require(bare.size() == text.size() || bare.size() == text.size() - 2, "only the unit is dropped");
    const float value = static_cast<float>(edgeNumber(in));
    bandFreqText(value);
    bandQText(value);
    bandQStepText(value);
    bandGainText(value);
    qOnTenth(value);
}

// Band tables built so far, by channel and band count.
std::map<std::pair<int, int>, std::unique_ptr<Form1>> tables;

QByteArray recordsSnapshot()
{
    return QByteArray(reinterpret_cast<const char *>(channelRecords), sizeof channelRecords);
}

void bandTable(FuzzedDataProvider &in)
{
    // Channels -4..8 include ones outside the records, which then build a table of no channel with
    // band count 0.
    const int channel = in.ConsumeIntegralInRange(-4, 8);
    const bool bound = channel >= 0 && channel < channelCount;
    if (bound)
        channelRecords[channel].bandCount = in.ConsumeBool() ? in.ConsumeIntegralInRange(-3, 34) : edgeInt(in);
    const int bandCount = bound ? channelRecords[channel].bandCount : 0;
    if (tables.size() > 64)
        tables.clear();
    // A table is reused only for the same channel and band count, so a changed count builds a new
    // one; the cap of 64 above bounds how many stay alive.
    std::unique_ptr<Form1> &table = tables[{channel, bandCount}];
    if (!table)
        table = std::make_unique<Form1>(channel);
    Ui_Form1 *form = table->form();

    // Records holding anything at all are shown without harm.
    for (int channelIndex = 0; channelIndex < channelCount; ++channelIndex) {
        const int band = in.ConsumeIntegralInRange(0, maxBandCount - 1);
        // Each channel gets one band overwritten with edge numbers before the table shows them.
        channelRecords[channelIndex].gain[band] = static_cast<float>(edgeNumber(in));
        channelRecords[channelIndex].q[band] = static_cast<float>(edgeNumber(in));
        channelRecords[channelIndex].freq[band] = static_cast<float>(edgeNumber(in));
    }
    table->refresh();
    table->setEditMode(in.ConsumeIntegralInRange(0, 3));

    const QByteArray before = recordsSnapshot();
    const int band = in.ConsumeIntegralInRange(0, maxBandCount - 1);
    const QString text = numberText(in);
    switch (in.ConsumeIntegralInRange(0, 3)) {
    // Each case types text into one field and calls its slot as an edit would; for a bound channel
    // the stored value must then be clamped, on its step and shown as stored.
    case 0:
        bandWidgets.bandFreqEdit(band, form)->setText(text);
        table->LineEdit_Freq_slot(band);
        if (bound) {
            const float hz = channelRecords[channel].freq[band];
            require(hz >= 20 && hz <= 20000 && hz == std::trunc(hz), "a typed frequency is stored as 20..20000 Hz");
            require(hz == indexToFreq(freqToIndex(static_cast<int>(hz))), "a typed frequency is stored on its step");
            const QString shown = withoutUnit(bandWidgets.bandFreqEdit(band, form)->text(), QStringLiteral("Hz"));
            require(readBandInteger(shown) == hz, "a typed frequency shows as stored");
        }
        break;
    case 1:
        bandWidgets.bandQValueEdit(band, form)->setText(text);
        table->LineEdit_QValue_slot(band);
        if (bound)
            require(channelRecords[channel].q[band] >= 0.3f && channelRecords[channel].q[band] <= 15.0f,
                    "a typed Q is stored as 0.3..15");
        break;
    case 2:
        bandWidgets.bandGainEdit(band, form)->setText(text);
        table->LineEdit_Gain_slot(band);
        if (bound) {
            const float db = channelRecords[channel].gain[band];
            require(db >= -12.0f && db <= 12.0f, "a typed gain is stored as -12..12 dB");
            require(db == byteToGain(gainToByte(db)), "a typed gain is stored as the tenth it is sent as");
            const QString shown = withoutUnit(bandWidgets.bandGainEdit(band, form)->text(), QStringLiteral("dB"));
            require(readBandNumber(shown) == db, "a typed gain shows as stored");
        }
        break;
    default:
        // Slider values -10..130 run past both ends of a gain slider's plausible range; nothing is
        // checked afterwards.
        bandWidgets.bandGainSlider(band, form)->setValue(in.ConsumeIntegralInRange(-10, 130));
        break;
    }
    if (!bound)
        require(recordsSnapshot() == before, "a table of no channel changes no record");

    currentChannel = in.ConsumeIntegralInRange(-4, 8);
    const int resetChannel = in.ConsumeIntegralInRange(-4, 8);
    // A reset channel of -1 means the current one, so -1 with a current channel of -4 must change
    // no record.
    const int effective = resetChannel == -1 ? currentChannel : resetChannel;
    const QByteArray beforeReset = recordsSnapshot();
    resetBandFreqs(resetChannel);
    if (effective < 0 || effective >= channelCount)
        require(recordsSnapshot() == beforeReset, "a reset of no channel changes nothing");
    // Later rounds and inputs expect channel 0 to be current again.
    currentChannel = 0;
}

} // namespace

// The records as initAllData leaves them, restored before every input.
static EqChannelData startupRecords[channelCount];

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The band table is made of widgets, which need a QApplication rather than a QCoreApplication.
    makeApplication<QApplication>();
    initAllData();
    std::memcpy(startupRecords, channelRecords, sizeof startupRecords);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // Each input starts from the panel's start-up records.
    std::memcpy(channelRecords, startupRecords, sizeof startupRecords);
    // At most eight rounds, ending early once the input is used up.
    for (int rounds = 0; rounds < 8 && in.remaining_bytes() > 0; ++rounds) {
        // The table is a thousand times slower than the rest: one round in eight.
        switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0: case 1: frequencySteps(in); break;
        case 2: case 3: wireForms(in); break;
        case 4: case 5: frames(in); break;
        case 6: fieldReaders(in); break;
        default: bandTable(in); break;
        }
    }
    return 0;
}
