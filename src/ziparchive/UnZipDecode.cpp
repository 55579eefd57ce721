// The member data path: compressed input in 32 KB pieces across parts with decryption, and the output
// flush that checks the size, feeds the CRC, writes the target and reports progress.
#include "framework/Dialogs.h"
#include "rtl/BytePointers.h"
#include "ziparchive/ExtractedFile.h"
#include "ziparchive/Inflate.h"
#include "ziparchive/LegacyDecoders.h"
#include "ziparchive/UnZip.h"
#include "ziparchive/ZipCrc32.h"

#include <cstdlib>

namespace {
// FInBuffer and FOutBuffer must each hold at least this many bytes, since whole pieces are read
// into them and gathered in them.
constexpr int64_t kPiece = 32768;
}

// The pull side of a compressed member: a decoder asks for more input and gets the next piece,
// already decrypted where that applies. The pointer handed out is the reader's shared input
// buffer, so its bytes last only until the next Refill.
class TMemberInput : public TByteSource {
public:
    // With DecryptOutput set the input passes through untouched, because TMemberOutput then
    // decrypts the decompressed bytes.
    TMemberInput(TUnZip& Zip, const TZipHeaderInfo& Header)
        : FZip(Zip), FDecrypt(Header.GetIsEncrypted() && !Zip.DecryptOutput) {}

    // FNotRequested limits reading to this member, so the decoder cannot run into the next one. A
    // member of 70000 compressed bytes arrives as 32768, 32768 and 4464, and then 0 marks the end.
    size_t Refill(const uint8_t*& Data) override {
        if (FZip.FNotRequested <= 0)
            return 0;
        if (FZip.FDoProcessMessages)
            FZip.CheckCancel();
        const int64_t c = std::min(kPiece, FZip.FNotRequested);
        FZip.FNotRequested -= c;
        uint8_t* buffer = FZip.FInBuffer.get();
        FZip.ReadPiece(buffer, c);
        // The built-in keys run on from one byte to the next, so each piece must be decrypted once
        // and in archive order. A handler takes the place of the built-in cipher.
        if (FDecrypt) {
            if (FZip.OnDecrypt)
                FZip.OnDecrypt(&FZip, buffer, static_cast<int>(c), FZip.Password);
            else
                FZip.FKeys.decrypt_buff(buffer, static_cast<size_t>(c));
        }
        Data = buffer;
        return static_cast<size_t>(c);
    }

private:
    TUnZip& FZip;
    bool FDecrypt;
};

// The push side: decoders write runs of any length, which are gathered into pieces, and FlushPiece
// sends each one to the target, the CRC and the progress events. Stored members are decrypted here
// too, since they have no TMemberInput.
class TMemberOutput : public TByteSink {
public:
    TMemberOutput(TUnZip& Zip, const TZipHeaderInfo& Header)
        : FZip(Zip), FHeader(Header),
          FDecrypt(Header.GetIsEncrypted() && (Zip.DecryptOutput || Header.compression_method == 0)),
          FUseHandler(Zip.DecryptOutput && Zip.OnDecrypt) {}

    void Write(const uint8_t* Data, size_t Count) override {
        uint8_t* buffer = FZip.FOutBuffer.get();
        while (Count > 0) {
            // A whole piece can skip the copy only when nothing is waiting in the buffer, or the
            // bytes would go out of order. Decryption works in place in the output buffer, so it
            // rules out this shortcut.
            if (FFill == 0 && Count >= kPiece && !FDecrypt) {
                FlushPiece(Data, kPiece);
                HugeInc(Data, kPiece);
                Count -= kPiece;
                continue;
            }
            // With 30000 bytes waiting and 5000 arriving, 2768 complete the piece and the other
            // 2232 start the next one.
            const size_t n = std::min<size_t>(Count, kPiece - FFill);
            HMemCpy(HugeOffset(buffer, FFill), Data, n);
            FFill += n;
            HugeInc(Data, n);
            Count -= n;
            if (FFill == kPiece) {
                // Cleared before the flush, which can raise. Decode may still call Finish after a
                // failed inflate, and the same piece must not be flushed twice.
                FFill = 0;
                FlushPiece(buffer, kPiece);
            }
        }
    }
    // Must follow the decoder's last Write, or a tail shorter than one piece would be lost.
    void Finish() {
        const size_t n = FFill;
        FFill = 0;
        FlushPiece(FZip.FOutBuffer.get(), n);
    }
    // A piece read straight into the output buffer (stored members).
    void FlushOutputBuffer(size_t Count) { FlushPiece(FZip.FOutBuffer.get(), Count); }

private:
    void FlushPiece(const uint8_t* Data, size_t Count) {
        if (Count == 0)
            return;
        if (FDecrypt) {
            uint8_t* mutableData = FZip.FOutBuffer.get(); // decrypted pieces always sit in the output buffer
            if (FUseHandler)
                FZip.OnDecrypt(&FZip, mutableData, static_cast<int>(Count), FZip.Password);
            else
                FZip.FKeys.decrypt_buff(mutableData, Count);
        }
        // The order matters: WritePiece takes FMemberWritten as the offset of this piece, so the
        // count moves on only afterwards. The CRC covers the decrypted data, and a failed write
        // leaves both unchanged.
        FZip.WritePiece(Data, static_cast<int64_t>(Count));
        FZip.FCrc = Update_CRC_buff(FZip.FCrc, Data, Count);
        FZip.FMemberWritten += static_cast<int64_t>(Count);
        if (FZip.OnFilePercentDone)
            FZip.OnFilePercentDone(&FZip, CRate(FHeader.uncompressed_size, FZip.FMemberWritten));
        FZip.FBytesDone += static_cast<double>(Count);
        if (FZip.OnTotalPercentDone)
            FZip.OnTotalPercentDone(&FZip, CBigRate(FZip.FBytesDone, FZip.FTotalBytes));
    }

    TUnZip& FZip;
    const TZipHeaderInfo& FHeader;
    bool FDecrypt, FUseHandler;
    size_t FFill = 0;
};

void TUnZip::ReadPiece(uint8_t* Buffer, int64_t Count) {
    int64_t got = FZipStream->Read(Buffer, Count);
    if (got == Count)
        return;
    // In an archive of one part a short read means that the data is cut off; only a multi-part
    // archive has somewhere to continue.
    if (FEndCentral.number_this_disk == 0 || !OnGetNextDisk)
        throw EFatalUnzipError(ZipMsg::kPrematureEnd);
    // A loop, because one piece may span several small parts. It relies on SwapDisk to move
    // FZipStream and FCurrentDisk on.
    while (got < Count) {
        if (FCurrentDisk + 1 >= FNumDisks)
            throw EFatalUnzipError(ZipMsg::kPrematureEnd);
        // FCurrentDisk counts from 0 and SwapDisk from 1, so the next part is the current number
        // plus 2. With three parts, 0 asks for part 2, 1 asks for part 3, and 2 raises above.
        SwapDisk(FCurrentDisk + 2);
        got += FZipStream->Read(HugeOffset(Buffer, got), Count - got);
    }
}

void TUnZip::WritePiece(const uint8_t* Data, int64_t Count) {
    const int64_t size = FWorkHeader.uncompressed_size;
    if (FTarget == TTarget::Buffer) {
        // Checked before anything is copied, and before the test run returns, so a test also
        // notices a member that decodes to more than its stated size.
        if (FMemberWritten + Count > size)
            throw EBiggerThanUncompressed(ZipMsg::kBiggerThanUncompressed);
        if (FTestRun)
            return;
        if (BufferLength > 0 && !FBufferOwned) {
            WriteChunks(Data, Count);
            return;
        }
        // For a stated size of 100000 and a capacity of 65536, a piece ending at 98304 doubles the
        // capacity to 131072, which is then capped at 100000.
        if (FBufferOwned && FMemberWritten + Count > FOwnedCapacity) {
            // Grow with the data actually decoded, never straight to the size the header claims.
            const int64_t capacity =
                std::min<int64_t>(size, std::max<int64_t>(FMemberWritten + Count, FOwnedCapacity * 2));
            // A failed realloc leaves the old block valid, so *FBufferRef is replaced only after
            // the check and can still be freed.
            auto* grown = static_cast<uint8_t*>(std::realloc(*FBufferRef, static_cast<size_t>(capacity)));
            if (!grown)
                throw EOutOfMemory("Out of memory");
            *FBufferRef = grown;
            FOwnedCapacity = capacity;
        }
        HMemCpy(HugeOffset(*FBufferRef, FMemberWritten), Data, static_cast<size_t>(Count));
        return;
    }
    TStream& stream = FTarget == TTarget::Stream ? *FTargetStream : FOutputFile->Stream();
    const int64_t position = FTarget == TTarget::Stream ? stream.Position() : FMemberWritten;
    if (position + Count > size)
        throw EBiggerThanUncompressed(ZipMsg::kBiggerThanUncompressed);
    if (stream.Write(Data, Count) != Count)
        throw ECantWriteUCF(ZipMsg::kCantWrite);
}

// Fills the caller's block and hands it out each time it is full, carrying FChunkUsed over between
// calls. With BufferLength 10000, a member of 25000 bytes is handed out as 10000, 10000 and 5000.
void TUnZip::WriteChunks(const uint8_t* Data, int64_t Count) {
    const AnsiString name = FWorkHeader.directory() + FWorkHeader.filename();
    int64_t copied = FMemberWritten;
    while (Count > 0) {
        const int64_t n = std::min<int64_t>(Count, BufferLength - FChunkUsed);
        HMemCpy(HugeOffset(*FBufferRef, FChunkUsed), Data, static_cast<size_t>(n));
        FChunkUsed += n;
        HugeInc(Data, n);
        Count -= n;
        copied += n;
        const bool complete = copied == FWorkHeader.uncompressed_size;
        // A chunk filled exactly by the end of a piece waits for the next call, whose first pass
        // copies 0 bytes and then hands it out. The member's last byte releases the chunk at once,
        // even a partly filled one.
        if ((FChunkUsed == BufferLength && Count > 0) || complete) {
            bool quit = complete;
            if (OnGetNextBuffer)
                OnGetNextBuffer(this, *FBufferRef, name, static_cast<int>(FChunkUsed), ++FChunkNumber, quit);
            // For the last chunk quit is already true on entry and has no effect; before that,
            // setting it cancels the extraction.
            if (quit && !complete)
                throw EUserCanceled(ZipMsg::kCanceledBufferedUnzip);
            FChunkUsed = 0;
        }
    }
}

// Expects the archive to stand at the member's data, with the keys ready if it is encrypted. True
// means only that the output stayed within bounds: a short or damaged result is left to the CRC
// check.
bool TUnZip::Decode(TZipHeaderInfo& Header) {
    // The usual CRC-32 start value; the closing inversion is not done here.
    FCrc = 0xFFFFFFFF;
    FMemberWritten = 0;
    FChunkUsed = 0;
    // The field is signed, so a size of 3000000000 is held as -1294967296; the cast restores it.
    FNotRequested = static_cast<uint32_t>(Header.compressed_size);
    TMemberOutput output(*this, Header);
    try {
        const int method = Header.compression_method;
        if (method == 0) {
            while (FNotRequested > 0) {
                if (FDoProcessMessages)
                    CheckCancel();
                const int64_t c = std::min(kPiece, FNotRequested);
                FNotRequested -= c;
                // Stored data needs no decoder and is read straight into the output buffer, where
                // FlushPiece can decrypt it in place.
                ReadPiece(FOutBuffer.get(), c);
                output.FlushOutputBuffer(static_cast<size_t>(c));
            }
        } else if (method >= 1 && method <= 8 && method != 7) {
            TMemberInput input(*this, Header);
            const int64_t size = Header.uncompressed_size;
            int result = 0;
            if (method == 8) {
                try {
                    result = Inflate(input, output);
                } catch (const EUserCanceled&) {
                    // A cancel must end the whole run, so it may not be swallowed with the
                    // decoding failures below.
                    throw;
                } catch (const Exception&) {
                    // Inflate gives up on any other failure; the member then fails its CRC check.
                }
            } else if (method == 1) {
                result = Unshrink(input, output);
            } else if (method == 6) {
                result =
                    Explode(input, output, Header.flag, static_cast<uint32_t>(Header.compressed_size), size);
            } else {
                // Methods 2 to 5 are the four reducing levels, passed on as factors 1 to 4.
                result = Unreduce(input, output, method - 1, size);
            }
            // Every decoder's tables share inflate's report; the member is left short and fails its CRC
            // check.
            if (result == kDecoderOutOfMemory) {
                FLastMessage = ZipMsg::kInflateOutOfMemory;
                MessageBox(FLastMessage, ZipMsg::kError, MB_OK);
            }
        } else {
            // A test run only answers that the member failed; it shows nothing.
            if (!FTestRun) {
                FLastMessage = ZipMsg::kUnknownMethod;
                MessageBox(FLastMessage, ZipMsg::kZipError, MB_OK);
            }
            return true;
        }
        output.Finish();
        return true;
    } catch (const EBiggerThanUncompressed&) {
        return false;
    }
}
