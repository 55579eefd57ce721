/*
 * Moves bytes between callers, files and memory blocks behind one stream interface. The base class
 * builds exact transfers, sizes and stream-to-stream copies from the virtual Read, Write and Seek,
 * so a new kind of stream needs just those three. File streams pass them on to a descriptor that
 * they own and close, while memory streams keep a byte vector and a position that may lie past its
 * end. Read and Write report a shortfall by their count; ReadBuffer and WriteBuffer turn it into
 * an exception.
 */
#include "rtl/Stream.h"

#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Measured by seeking to the end and back, so the stream must be seekable; the caller's position
// is restored before returning.
int64_t TStream::Size() {
    const int64_t position = Seek(0, TSeekOrigin::soCurrent);
    const int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(position, TSeekOrigin::soBeginning);
    return size;
}

// The default for streams of fixed length; one that can be resized overrides it.
void TStream::SetSize(int64_t) {
    throw EStreamError("Stream size cannot be changed");
}

// A position past the end gives 0: size 10 and position 15 would otherwise make -5.
int64_t TStream::Remaining() {
    return std::max<int64_t>(0, Size() - Position());
}

// Count 0 returns before Read is called, so Buffer may then be null, as the data of an empty
// vector can be. After a short read the position has already moved.
void TStream::ReadBuffer(void* Buffer, int64_t Count) {
    if (Count < 0 || (Count != 0 && Read(Buffer, Count) != Count))
        throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
    if (Count < 0 || (Count != 0 && Write(Buffer, Count) != Count))
        throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.Size();
    }
    // At most 64 KB at a time: 150000 bytes go as 65536, 65536 and 18928. A failure part way
    // leaves the earlier chunks in this stream.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(Count, 1 << 16)));
    const int64_t total = Count;
    while (Count > 0) {
        const int64_t chunk = std::min<int64_t>(Count, static_cast<int64_t>(buffer.size()));
        Source.ReadBuffer(buffer.data(), chunk);
        WriteBuffer(buffer.data(), chunk);
        Count -= chunk;
    }
    return total;
}

namespace {

// The flock operation for a share mode, or 0 for no lock. Deny-write lets readers share the file
// with each other, but a stream that writes needs it alone.
int LockFor(uint16_t Mode) {
    const uint16_t share = Mode & 0x00F0;
    const bool writing = (Mode & 0x0003) != fmOpenRead;
    switch (share) {
    case fmShareExclusive:
    case fmShareDenyRead:
        return LOCK_EX;
    case fmShareDenyWrite:
        return writing ? LOCK_EX : LOCK_SH;
    default:
        return 0;
    }
}

} // namespace

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : FFileName(FileName) {
    const bool creating = Mode == fmCreate || (Mode & 0xFF00) == fmCreate;
    int flags = O_CLOEXEC;
    if (creating)
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    else if ((Mode & 0x0003) == fmOpenWrite)
        flags |= O_WRONLY;
    else if ((Mode & 0x0003) == fmOpenReadWrite)
        flags |= O_RDWR;
    else
        flags |= O_RDONLY;
    const char* verb = creating ? "Cannot create file" : "Cannot open file";
    // Does not return: it throws the exception class that fits the mode.
    auto fail = [&](const std::string& reason) -> void {
        const std::string message = std::string(verb) + " \"" + FileName + "\". " + reason;
        if (creating)
            throw EFCreateError(message);
        throw EFOpenError(message);
    };
    FHandle = ::open(SystemFileName(FileName).c_str(), flags, 0666);
    if (FHandle < 0)
        fail(std::strerror(errno));
    // A directory can be opened for reading, so it is turned away here rather than at the first
    // read.
    struct stat st {};
    if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(FHandle);
        // The destructor does not run when a constructor throws, so the descriptor is closed by
        // hand before each failure below the open.
        FHandle = -1;
        fail(std::strerror(EISDIR));
    }
    const int lock = creating ? 0 : LockFor(Mode);
    // LOCK_NB makes a conflicting lock fail at once instead of waiting. The lock goes with the
    // open file, so closing the descriptor releases it.
    if (lock != 0 && ::flock(FHandle, lock | LOCK_NB) != 0) {
        ::close(FHandle);
        FHandle = -1;
        fail("The file is in use by another process");
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0)
        ::close(FHandle);
}

// Loops because the system may hand over less than asked. The end of the file and an error both
// stop it, and the bytes read so far are returned.
int64_t TFileStream::Read(void* Buffer, int64_t Count) {
    int64_t done = 0;
    auto* out = static_cast<uint8_t*>(Buffer);
    while (done < Count) {
        const ssize_t n = ::read(FHandle, out + done, static_cast<size_t>(Count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
    int64_t done = 0;
    const auto* in = static_cast<const uint8_t*>(Buffer);
    while (done < Count) {
        const ssize_t n = ::write(FHandle, in + done, static_cast<size_t>(Count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    const int whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                          : SEEK_END;
    const off_t result = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
    if (result < 0)
        throw EStreamError("Stream seek error: " + std::string(std::strerror(errno)));
    return result;
}

// Growing leaves the position alone; shrinking pulls it back to the new end, so that the next
// write leaves no gap.
void TFileStream::SetSize(int64_t NewSize) {
    if (NewSize < 0 || ::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
        throw EWriteError("Stream write error");
    if (Position() > NewSize)
        SetPosition(NewSize);
}

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
    const int64_t available = std::max<int64_t>(0, Size() - FPosition);
    // With 10 bytes, position 7 and Count 8, this gives 3; a negative Count gives 0.
    const int64_t n = std::clamp<int64_t>(Count, 0, available);
    if (n > 0)
        std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
    if (Count <= 0)
        return 0;
    const int64_t end = FPosition + Count;
    // Writing past the end fills the gap with zeros: 3 bytes at position 6 of a 4-byte block make
    // it 9 long, with bytes 4 and 5 zero.
    if (end > Size())
        FData.resize(static_cast<size_t>(end));
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = end;
    return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    const int64_t base = Origin == TSeekOrigin::soBeginning ? 0
                         : Origin == TSeekOrigin::soCurrent ? FPosition
                                                            : Size();
    // Offset -4 from the end of 10 bytes gives 6. A negative target raises before the position
    // changes.
    const int64_t target = base + Offset;
    if (target < 0)
        throw EStreamError("Stream seek error: negative position");
    FPosition = target;
    return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
    if (NewSize < 0)
        throw EStreamError("Stream size cannot be negative");
    FData.resize(static_cast<size_t>(NewSize));
    FPosition = std::min(FPosition, NewSize);
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}

// Takes the whole source from its start, wherever it stood. The block is sized before the read, so
// the old content is gone even if reading fails.
void TMemoryStream::LoadFromStream(TStream& Source) {
    Source.SetPosition(0);
    const int64_t size = Source.Size();
    SetSize(size);
    Source.ReadBuffer(FData.data(), size);
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

// Writes the whole block whatever the position is, and leaves the position unchanged.
void TMemoryStream::SaveToStream(TStream& Dest) {
    Dest.WriteBuffer(FData.data(), Size());
}

void TMemoryStream::SaveToFile(const std::string& FileName) {
    TFileStream file(FileName, fmCreate);
    SaveToStream(file);
}

TStringStream::TStringStream(const std::string& Data) {
    WriteBuffer(Data.data(), static_cast<int64_t>(Data.size()));
    // Back to the start, since writing the text left the position at its end.
    SetPosition(0);
}

std::string TStringStream::DataString() const {
    return std::string(Bytes().begin(), Bytes().end());
}
