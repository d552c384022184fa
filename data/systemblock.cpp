/*
 * Reads parameter block 5 of a processor reply into the store. A fixed table pairs each reply
 * offset with a store field and says whether that byte is signed. Every field the filter allows is
 * overwritten. The single equaliser-type byte is read once and copied into each channel record the
 * filter allows.
 */
#include "data/systemblock.h"

#include "data/alldata.h"

#include <array>

namespace {

// One table row: where the byte sits in the reply, the store field it overwrites, and whether it
// reads signed.
struct SystemField {
    int offset;      // in the reply, marker included
    int *value;
    bool isSigned;
};

// Kept out of the table because this byte has no single field: it goes to every channel record.
constexpr int eqTypeOffset = 22;

// An offset at or past the end of the reply gives 0, so a short reply zeroes the trailing fields
// instead of reading past the buffer. A byte 0xFF gives -1 signed and 255 unsigned.
int replyByte(const QByteArray &reply, int offset, bool isSigned)
{
    if (offset >= reply.size())
        return 0;
    return isSigned ? static_cast<signed char>(reply.at(offset)) : static_cast<unsigned char>(reply.at(offset));
}

} // namespace

void parseSystemBlock(const QByteArray &reply, const StoreFieldFilter &writable)
{
    const std::array<SystemField, 22> fields = {{
        {2, &musicVolume, true},
        {3, &musicMaxVolume, true},
        {4, &musicPowerOnVolume, true},
        {5, &micVolume, true},
        {6, &micMaxVolume, true},
        {7, &micPowerOnVolume, true},
        {8, &effectVolume, true},
        {9, &effectMaxVolume, true},
        {10, &effectPowerOnVolume, true},
        {11, &currentMode, true},
        {12, &spareSystemValue1, true},
        {13, &spareSystemValue2, true},
        {14, &spareSystemValue3, true},
        {15, &spareSystemValue4, true},
        {16, &spareSystemValue5, true},
        {17, &spareSystemValue6, true},
        {18, &systemMute, true},
        {19, &micFeedbackSuppression, true},
        {20, &musicInput, true},
        {21, &musicExciter, true},
        {23, &musicKey, true},
        {24, &panelLock, false},
    }};
    // A null filter lets every field through.
    const auto wanted = [&writable](const void *field) { return !writable || writable(field); };
    for (const SystemField &field : fields)
        if (wanted(field.value))
            *field.value = replyByte(reply, field.offset, field.isSigned);

    // Read even when no record accepts it; a missing byte 22 makes every accepted record's type 0.
    const int eqType = replyByte(reply, eqTypeOffset, true);
    for (EqChannelData &record : channelRecords)
        if (wanted(&record.eqType))
            record.eqType = eqType;
}
