#ifndef PROCESSORMEMORY_H
#define PROCESSORMEMORY_H

#include <QByteArray>
#include <QHash>

// What the simulated processor holds and how it answers one request frame:
// its 213-byte parameter image, the 30 data bytes of its parameter block 5 and
// the replies a test scripted for particular frames. Not thread-safe; the
// simulated processor guards it.
class ProcessorMemory
{
public:
    // Starts with the processor's start-up image and system block, written out
    // here from the processor's own layout (they hold the values that the
    // panel's store starts with); a factory reset goes back to them.
    ProcessorMemory();

    QByteArray image;          // 213 bytes
    QByteArray systemBlock;    // block 5 without its 10 05 marker: reply offset k is byte k - 2
    QByteArray probeReply;     // the answer to the link probe
    QByteArray bypass;         // each channel's equaliser bypass as last set (FF on), by channel

    // Replaces the computed reply to exactly this frame (an empty reply: no answer).
    QHash<QByteArray, QByteArray> scriptedReplies;

    // The reply to a whole request frame, after carrying out what the frame
    // asks for (a download replaces the image, an effect-mode command switches
    // the mode, a recall sets the current mode, a factory reset restores the
    // start-up state, a setting or band frame keeps its value, a lowered
    // maximum volume lowers the volumes above it, an equaliser
    // reset restores the channel's start-up bands). Empty when the processor
    // would not answer.
    QByteArray replyTo(const QByteArray &frame);

    // Block n (1..5) as the processor sends it: 10 n and the data.
    QByteArray blockReply(int block) const;

    // The current store's system values in block 5 order.
    static QByteArray systemBlockFromStore();

private:
    QByteArray effectReply(int mode);
    // Keeps what a setting, band, reset or bypass frame sets.
    void keepSetting(const QByteArray &frame, int group, int param);
    // Brings the volume and power-on volume down to a maximum just set.
    void applyVolumeLimit(int param);

    QByteArray factoryImage;
    QByteArray factorySystemBlock;
};

#endif // PROCESSORMEMORY_H
