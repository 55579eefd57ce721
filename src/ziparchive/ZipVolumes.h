// What the reader asks about removable drives of a spanned archive. Linux has no drive letters, so a reader
// without this interface treats every multi-part archive as numbered files.
#pragma once

#include "rtl/Object.h"

class TZipVolumes {
public:
    virtual ~TZipVolumes() = default;
    // Root is the first three characters of the archive name, upper case ("A:\").
    virtual bool IsRemovable(const AnsiString& Root) = 0;
    virtual AnsiString VolumeLabel(const AnsiString& Root) = 0;
    // An empty Label removes the label; false when the drive's label cannot be changed.
    virtual bool SetVolumeLabel(const AnsiString& /*Root*/, const AnsiString& /*Label*/) { return false; }
};
