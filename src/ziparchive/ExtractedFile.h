// An extracted file written beside its target and put in place only once the member decoded completely
// and correctly; until then an existing target stays untouched, and a failed member leaves nothing behind.
#pragma once

#include "rtl/Object.h"
#include "rtl/Stream.h"

#include <memory>
#include <string>

class TS_BufferStream;

class TExtractedFile {
public:
    // Raises EFCreateError when the target cannot be written: a read-only or non-regular existing target,
    // or a folder that refuses a new file. Permissions (rwx bits) that the archive recorded replace the new
    // file's own as the user's mask leaves them for the group and others, its owner keeping read and write,
    // and ReadOnly takes every write permission away; 0 keeps what the user's mask gives. The file is never
    // open to more than that, not even while it is written.
    TExtractedFile(const AnsiString& Target, bool WriteThrough, int BufferSize, bool ReadOnly = false,
                   unsigned Permissions = 0);
    ~TExtractedFile();

    TStream& Stream();
    // Writes what is pending, stamps the file, gives it its permissions and moves it over the target; raises
    // EWriteError or EFCreateError when it cannot, and the file beside the target is gone then.
    void Commit(int64_t ModificationTime);
    // Closes and removes the file beside the target.
    void Discard();

private:
    AnsiString FTarget, FTemporary;
    bool FWriteThrough;
    bool FReadOnly;
    unsigned FPermissions;
    std::unique_ptr<TFileStream> FFile;
    std::unique_ptr<TS_BufferStream> FStream; // over FFile
};

// Clears the write protection of an existing file (the owner's write permission).
bool ClearReadOnly(const AnsiString& FileName);
