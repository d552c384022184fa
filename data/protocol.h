#ifndef PROTOCOL_H
#define PROTOCOL_H

// Every byte value of the processor's protocol: frame header, probe and
// identification, groups, parameter numbers, reply markers and block lengths.
// The codec (codec.h) builds frames from these; nothing else spells them out.

#include <QByteArray>
#include <array>

// A5 71 38 32 36 34: the six bytes that open every request frame.
extern const QByteArray frameHeader;

namespace Protocol {

// Written alone on a freshly opened port; the processor answers with at least
// two bytes that begin with its identification.
constexpr char linkProbeByte = 0x3F;
constexpr char identification[2] = {0x56, 0x51};

// Acknowledgements are 35 82 group parameter.
constexpr char ackByte0 = 0x35;
constexpr char ackByte1 = static_cast<char>(0x82);

// Parameter block replies begin 10 n and are this long in all (n = 1..5).
constexpr char blockMarker = 0x10;
constexpr int blockCount = 5;
constexpr std::array<int, blockCount> blockLengths = {90, 44, 43, 44, 32};
// A block read's expected reply: 10 n, then this byte up to the block's length.
constexpr char blockFlagFill = 0x01;
inline int blockLength(int block) { return block >= 1 && block <= blockCount ? blockLengths[block - 1] : 0; }

// A read request (block read, mode recall) asks for 10 n and ends in 08; the
// read request layout that no sender uses begins with 11.
constexpr char readMarker = 0x10;
constexpr char readEnd = 0x08;
constexpr char readRequestLead = 0x11;

// The fixed-mark layout carries a 0F 7F and is acknowledged with 35 82 a 0F.
constexpr char fixedMarkParam = 0x0F;
constexpr char fixedMarkValue = 0x7F;

// Parameter bytes of the fixed layouts that no sender uses: FrameFixedTriple
// is a 0C f 00 g h; types 1 and 2 are acknowledged with 35 82 a 01 and a 02,
// and type 18 sends a 02 b and is acknowledged as type 2 is.
constexpr char fixedTripleParam = 0x0C;
constexpr char fixedTriplePad = 0x00;
constexpr char fixedParamOne = 0x01;
constexpr char fixedParamTwo = 0x02;

// The parameter image download replaces the length byte with these two bytes.
constexpr char downloadTag0 = static_cast<char>(0xD5);
constexpr char downloadTag1 = 0x13;
constexpr int imageSize = 213;
// Acknowledgements that carry data put it after their four bytes; blocks put
// theirs after the 10 n marker.
constexpr int ackDataOffset = 4;
constexpr int blockDataOffset = 2;
constexpr int effectModeSettingCount = 10;
constexpr int modeReplySize = ackDataOffset + imageSize;                  // 35 82 09 n, then the image
constexpr int effectModeReplySize = ackDataOffset + effectModeSettingCount;   // 35 82 04 1B, then ten settings

// Offsets within a request frame: the length byte, then group, parameter and,
// in band frames, the band number.
constexpr int frameLengthOffset = 6;
constexpr int frameGroupOffset = 7;
constexpr int frameParamOffset = 8;
constexpr int frameBandOffset = 9;
constexpr int eqBandPayloadLength = 0x08;

// A frame the link keeps with another preamble (A8 71 39 33 37 34), LEN 04,
// group 07, parameter 01, value 00, sum 08, and its acknowledgement.
constexpr unsigned char storedFrameBytes[11] = {0xA8, 0x71, 0x39, 0x33, 0x37, 0x34, 0x04, 0x07, 0x01, 0x00, 0x08};
constexpr unsigned char storedFlagBytes[4] = {0x35, 0x82, 0x07, 0x01};

// Groups.
constexpr int groupLink = 0x01;
constexpr int groupSystem = 0x08;
constexpr int groupModes = 0x09;
constexpr int groupDeviceSlots = 0x12;
constexpr int groupImage = 0x13;

// Channel index (0 music, 1 microphone, 2 effect, 3 centre, 4 subwoofer) to group.
constexpr int channelCount = 5;
constexpr std::array<int, channelCount> channelGroups = {0x02, 0x03, 0x04, 0x06, 0x07};
// Equaliser reset and bypass parameter numbers of each channel's group.
constexpr std::array<int, channelCount> eqResetParams = {0x04, 0x05, 0x18, 0x05, 0x07};
constexpr std::array<int, channelCount> eqBypassParams = {0x05, 0x06, 0x19, 0x06, 0x08};
constexpr int eqBandParam = 0x01;

inline bool isChannel(int channel) { return channel >= 0 && channel < channelCount; }
inline int channelGroup(int channel) { return channelGroups[channel]; }

// makeFrame layout types.
enum FrameType {
    FrameReadRequest = -3,
    FrameBlockRead = -2,
    FramePair = -1,
    FrameEqBand = 3,
    FrameSaveSlot = 15,
    FrameStoreDownload = 16,
    FrameFixedMark = 17,
    FrameParamByte = 19,
    FrameParamWord = 20,
    FrameParamOnly = 21,
    FrameFourValues = 22,
    FrameEffectByte = 23,
    FrameRecall = 24,
};

// makeFlag pattern types as the senders use them.
enum FlagType {
    FlagBlock = -2,
    FlagLink = -1,
    FlagDownload = 16,
    FlagParam = 19,
    FlagFactoryReset = 21,
    FlagEffectByte = 23,
    FlagRecall = 24,
};

} // namespace Protocol

// Group and parameter of one command of the processor.
struct CommandAddress {
    int group;
    int param;
};

constexpr CommandAddress CmdLinkOnline{0x01, 0x7F};
constexpr CommandAddress CmdLinkOffline{0x01, 0x00};
constexpr CommandAddress CmdReadBlock{0x00, 0x00};       // + readMarker, block, readEnd
constexpr CommandAddress CmdFactoryReset{0x08, 0xFF};
constexpr CommandAddress CmdMusicPowerOnVolume{0x08, 0x01};
constexpr CommandAddress CmdMusicMaxVolume{0x08, 0x02};
constexpr CommandAddress CmdMicPowerOnVolume{0x08, 0x03};
constexpr CommandAddress CmdMicMaxVolume{0x08, 0x04};
constexpr CommandAddress CmdEffectPowerOnVolume{0x08, 0x05};
constexpr CommandAddress CmdEffectMaxVolume{0x08, 0x06};
constexpr CommandAddress CmdMusicKey{0x08, 0x0A};
constexpr CommandAddress CmdMusicInput{0x08, 0x0B};
constexpr CommandAddress CmdSystemMute{0x08, 0x0C};
constexpr CommandAddress CmdPanelLock{0x08, 0x0D};
constexpr CommandAddress CmdMusicOutLimit{0x02, 0x02};
constexpr CommandAddress CmdMusicExciter{0x02, 0x03};
constexpr CommandAddress CmdMusicVolume{0x02, 0x06};
constexpr CommandAddress CmdMicHighPass{0x03, 0x02};
constexpr CommandAddress CmdMicFeedbackSuppression{0x03, 0x03};
constexpr CommandAddress CmdMicHCurve{0x03, 0x04};
constexpr CommandAddress CmdMicVolume{0x03, 0x07};
constexpr CommandAddress CmdReverbHighPass{0x04, 0x02};
constexpr CommandAddress CmdReverbLowPass{0x04, 0x03};
constexpr CommandAddress CmdEchoHighPass{0x04, 0x04};
constexpr CommandAddress CmdEchoLowPass{0x04, 0x05};
constexpr CommandAddress CmdEchoEchoParam{0x04, 0x06};   // + setting 0..7
constexpr CommandAddress CmdEchoRevParam{0x04, 0x0E};    // + setting 0..9
constexpr CommandAddress CmdEffectVolume{0x04, 0x1A};
constexpr CommandAddress CmdEffectMode{0x04, 0x1B};
constexpr CommandAddress CmdCentreMusicVolume{0x06, 0x02};
constexpr CommandAddress CmdCentreMicVolume{0x06, 0x03};
constexpr CommandAddress CmdCentreEffectIn{0x06, 0x04};
constexpr CommandAddress CmdSubHighPass{0x07, 0x02};
constexpr CommandAddress CmdSubLowPass{0x07, 0x03};
constexpr CommandAddress CmdSubMicVolume{0x07, 0x04};
constexpr CommandAddress CmdSubVolume{0x07, 0x05};
constexpr CommandAddress CmdSubInvert{0x07, 0x06};
constexpr CommandAddress CmdStoreDownload{0x13, 0xD5};

// Every named command above, so that a table keyed by commands can be checked
// to leave none out. The equaliser commands of each channel group (band, reset,
// bypass), the preset recalls (groupModes) and the device slot saves
// (groupDeviceSlots) come in families of their own.
constexpr CommandAddress namedCommands[] = {
    CmdLinkOnline, CmdLinkOffline, CmdReadBlock, CmdFactoryReset,
    CmdMusicPowerOnVolume, CmdMusicMaxVolume, CmdMicPowerOnVolume, CmdMicMaxVolume,
    CmdEffectPowerOnVolume, CmdEffectMaxVolume, CmdMusicKey, CmdMusicInput,
    CmdSystemMute, CmdPanelLock, CmdMusicOutLimit, CmdMusicExciter,
    CmdMusicVolume, CmdMicHighPass, CmdMicFeedbackSuppression, CmdMicHCurve,
    CmdMicVolume, CmdReverbHighPass, CmdReverbLowPass, CmdEchoHighPass,
    CmdEchoLowPass, CmdEchoEchoParam, CmdEchoRevParam, CmdEffectVolume,
    CmdEffectMode, CmdCentreMusicVolume, CmdCentreMicVolume, CmdCentreEffectIn,
    CmdSubHighPass, CmdSubLowPass, CmdSubMicVolume, CmdSubVolume,
    CmdSubInvert, CmdStoreDownload,
};

// Values some commands carry.
namespace Protocol {
constexpr int switchOn = 0xFF;
constexpr int switchOff = 0x00;
constexpr int centreEffectOn = 0x47;
constexpr int panelLocked = 0x00;
constexpr int panelUnlocked = 0xFF;
constexpr int effectModeEcho = 0;
constexpr int effectModeReverb = 4;

// The band values' wire forms: gain bytes 0..240 (-12..+12 dB), Q bytes 3..150
// (0.3..15), frequency step indexes 0..2855 (20..20000 Hz).
constexpr int gainByteMax = 240;
constexpr int qByteMin = 3;
constexpr int qByteMax = 150;
constexpr int freqIndexMax = 2855;
} // namespace Protocol

#endif // PROTOCOL_H
