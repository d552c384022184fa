// Writes the fuzz targets' seed corpora, one folder per target, from the
// panel's own images and frames and from the simulated processor's answers:
//   wrenfield-fuzz-seeds <folder>
// The folders are named after the targets without their "fuzz_" prefix.

#include "data/alldata.h"
#include "data/codec.h"
#include "data/protocol.h"
#include "data/storeimage.h"
#include "support/processormemory.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

using namespace Protocol;

namespace {

QDir root;

bool writeSeed(const QString &target, const QString &name, const QByteArray &bytes)
{
    if (!root.mkpath(target))
        return false;
    QFile file(root.filePath(target + QLatin1Char('/') + name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray frame(int type, int a, int b, float c) { return makeFrame(type, a, b, c, -1, -1, -1, -1, -1); }

// Extreme but storable values in every field of the image.
QByteArray edgeImage()
{
    for (EqChannelData &record : channelRecords) {
        for (int band = 0; band < maxBandCount; ++band) {
            record.gain[band] = band % 2 ? 12.0f : -12.0f;
            record.q[band] = band % 2 ? 15.0f : 0.3f;
            record.freq[band] = band % 2 ? 20000.0f : 20.0f;
        }
    }
    subInvert = -1;
    echoLowPass = reverbLowPass = 1400;
    echoHighPassIndex = reverbHighPassIndex = 472;
    effectMode = effectModeReverb;
    const QByteArray image = serializeStore();
    initAllData();
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    root = QDir(QString::fromLocal8Bit(argv[1]));
    initAllData();

    ProcessorMemory processor;
    const QByteArray onlineAck = processor.replyTo(frame(FramePair, CmdLinkOnline.group, CmdLinkOnline.param, -1));
    const QByteArray modeReply = processor.replyTo(frame(FrameRecall, groupModes, 5, 1));
    const QByteArray echoReply = processor.replyTo(frame(FrameEffectByte, CmdEffectMode.param, effectModeEcho, -1));
    const QByteArray reverbReply = processor.replyTo(frame(FrameEffectByte, CmdEffectMode.param, effectModeReverb, -1));
    const QByteArray bandAck = processor.replyTo(makeFrame(FrameEqBand, 0x02, 0, 1.0f, 0.0f, 1000, -1, -1, -1));

    bool ok = true;
    // The parameter file: a saved file, one with every field at an end of its
    // range, the image of a preset-mode reply, and sizes one off.
    const QByteArray startup = serializeStore();
    ok &= writeSeed("parameterfile", "startup.tk", startup);
    ok &= writeSeed("parameterfile", "edges.tk", edgeImage());
    ok &= writeSeed("parameterfile", "mode-reply-image.tk", modeReply.mid(4));
    ok &= writeSeed("parameterfile", "one-short.tk", startup.left(imageSize - 1));
    ok &= writeSeed("parameterfile", "one-long.tk", startup + '\0');

    // The reply dispatcher's seeds: what the simulated processor answers on
    // the connect road, to a preset recall, an effect mode and a band edit.
    ok &= writeSeed("dispatcher", "online-ack", onlineAck);
    for (int block = 1; block <= blockCount; ++block) {
        const QByteArray reply = processor.replyTo(makeBlockReadFrame(block));
        ok &= writeSeed("dispatcher", QStringLiteral("block-%1").arg(block), reply);
        ok &= writeSeed("parameterfile", QStringLiteral("block-%1").arg(block), reply);
    }
    ok &= writeSeed("dispatcher", "mode-reply", modeReply);
    ok &= writeSeed("dispatcher", "effect-echo", echoReply);
    ok &= writeSeed("dispatcher", "effect-reverb", reverbReply);
    ok &= writeSeed("dispatcher", "band-ack", bandAck);
    ok &= writeSeed("dispatcher", "factory-reset-ack",
                    processor.replyTo(frame(FrameParamOnly, CmdFactoryReset.group, CmdFactoryReset.param, -1)));

    // The settings file as the panel writes it, and with company.
    ok &= writeSeed("settings", "chinese.ini", "[config]\nlanguage=0\n");
    ok &= writeSeed("settings", "english.ini", "[config]\r\nlanguage=1\r\n");
    ok &= writeSeed("settings", "other-groups.ini",
                    "[General]\nkey=\"quoted, with comma\"\n\n[config]\nlanguage=1\nother=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)\n"
                    "[%E4%B8%AD]\nlist=a, b, c\n");
    ok &= writeSeed("settings", "empty.ini", "");

    // The value readers take any bytes; real frames make a start.
    ok &= writeSeed("values", "band-frame", makeFrame(FrameEqBand, 0x02, 0, 1.0f, 0.0f, 1000, -1, -1, -1));
    ok &= writeSeed("values", "mic-low-cut", frame(FrameParamByte, CmdMicHighPass.group, CmdMicHighPass.param, 17));
    ok &= writeSeed("values", "word-1400", frame(FrameParamWord, CmdReverbLowPass.group, CmdReverbLowPass.param, 1400));
    ok &= writeSeed("values", "block-1", processor.replyTo(makeBlockReadFrame(1)));

    if (!ok) {
        std::fprintf(stderr, "could not write the seeds under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
