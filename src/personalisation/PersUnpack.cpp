// Copies of byte ranges of the file that was read, for the files that a personalisation carries.
#include "personalisation/Personalizzazione.h"

#include "rtl/Exceptions.h"
#include "rtl/Stream.h"
#include "utilfunctions/FolderUtils.h"
#include "utilfunctions/MessagePump.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t ChunkSize = 524288;

// Copies Size bytes from Offset of the source file in chunks; Emit receives each chunk. False when cancelled.
template <class TEmit>
bool CopyRange(const AnsiString& Source, uint32_t Offset, uint32_t Size, bool* Pause, bool* Cancel,
               TEmit Emit) {
    // Other readers may open the source during the copy, but writers are kept out until File is
    // closed.
    TFileStream File(Source, fmOpenRead | fmShareDenyWrite);
    // Offset is widened before the addition, so a sum above 4294967295 does not wrap to a small
    // number and pass. A range beyond the end is refused before Emit gets a single byte.
    if (static_cast<int64_t>(Offset) + Size > File.Size())
        throw EReadError("Stream read error");
    File.SetPosition(Offset);
    std::vector<uint8_t> Chunk(std::min(Size, ChunkSize));
    // A Size of 1200000 gives two passes of 524288 and a Rest of 151424. A Size of 0 emits nothing
    // and still succeeds.
    for (uint32_t i = 0; i < Size / ChunkSize; ++i) {
        WaitWhilePaused(Pause);
        if (Cancel && *Cancel)
            return false;
        File.ReadBuffer(Chunk.data(), ChunkSize);
        Emit(Chunk.data(), ChunkSize);
    }
    // Needed again here because a range below one chunk never enters the loop.
    if (Cancel && *Cancel)
        return false;
    if (const uint32_t Rest = Size % ChunkSize) {
        File.ReadBuffer(Chunk.data(), Rest);
        Emit(Chunk.data(), Rest);
    }
    return true;
}

} // namespace

bool TPersonalizzazione::UnpackFileToBuffer(uint32_t Offset, uint32_t Size, void* Buffer, bool* Pause,
                                            bool* Cancel) {
    auto* Out = static_cast<uint8_t*>(Buffer);
    try {
        // Out is captured by reference so that its advance lasts from one chunk to the next. After
        // a false result the buffer may already hold the first chunks.
        return CopyRange(Sorgente, Offset, Size, Pause, Cancel, [&Out](const uint8_t* Data, uint32_t Count) {
            std::memcpy(Out, Data, Count);
            Out += Count;
        });
    } catch (const Exception&) {
        return false;
    }
}

bool TPersonalizzazione::UnpackFileToStream(uint32_t Offset, uint32_t Size, TStream* Destination, bool* Pause,
                                            bool* Cancel) {
    if (!Destination)
        return false;
    try {
        return CopyRange(
            Sorgente, Offset, Size, Pause, Cancel,
            [Destination](const uint8_t* Data, uint32_t Count) { Destination->WriteBuffer(Data, Count); });
    } catch (const Exception&) {
        return false;
    }
}

bool TPersonalizzazione::UnpackFileToFile(uint32_t Offset, uint32_t Size, const AnsiString& FileName,
                                          bool* Pause, bool* Cancel) {
    try {
        const AnsiString Folder = ExtractFilePath(FileName);
        if (!Folder.empty())
            ForceFolders(Folder);
        // The inner block closes Target before DeleteFile runs, because Windows does not remove a
        // file that this handle still holds open.
        bool Copied;
        {
            TFileStream Target(FileName, fmCreate);
            Copied = UnpackFileToStream(Offset, Size, &Target, Pause, Cancel);
        }
        // A false result can mean a fault or a cancel; the flag tells them apart.
        if (!Copied && Cancel && *Cancel)
            DeleteFile(FileName);
        return Copied;
    } catch (const Exception&) {
        return false;
    }
}
