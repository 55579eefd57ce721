/*
 * Takes a file as a Setup only when three checks pass in turn: a stream offset is found, the
 * personalisation reads, and each archive part and extra file it lists lies before the stream.
 */
#include "setup/SetupFile.h"

#include "rtl/Exceptions.h"
#include "rtl/Stream.h"

const char* const SourceNotValidMessage = "ERROR: source file is not valid!";

namespace {

// A byte range that lies whole before the stream, counted in 64 bits so that no sum wraps.
bool Inside(uint32_t Offset, uint32_t Size, uint32_t StreamOffset) {
    // A range may end right at the stream: offset 100 with size 50 passes for a stream at 150,
    // size 51 does not, and neither does an empty range.
    return Size > 0 && uint64_t(Offset) + Size <= StreamOffset;
}

} // namespace

bool ReadSetupFile(TPersonalizzazione& Pers, const AnsiString& Path) {
    std::optional<uint32_t> StreamOffset;
    try {
        TFileStream File(Path, fmOpenRead | fmShareDenyWrite);
        StreamOffset = AppendedStreamOffset(File);
    } catch (const Exception&) {
        return false;
    }
    if (!StreamOffset || !Pers.ReadPersonalizzazioneFromFile(Path, rwEverything))
        return false;
    for (int i = 0; i < Pers.Setup.ZipPack.Count(); ++i)
        if (!Inside(Pers.Setup.ZipPack[i].Offset, Pers.Setup.ZipPack[i].Size, *StreamOffset))
            return false;
    for (int i = 0; i < Pers.Setup.FileAgg.Count(); ++i)
        if (!Inside(Pers.Setup.FileAgg[i].Offset, Pers.Setup.FileAgg[i].Size, *StreamOffset))
            return false;
    return true;
}
