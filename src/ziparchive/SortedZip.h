// The member list in one of the orders the reader offers.
#pragma once

#include "framework/EnumInfo.h"
#include "ziparchive/ObjectContainers.h"
#include "ziparchive/ZipRecords.h"

enum TZipSortMode : uint8_t {
    ByName,
    ByFileName,
    ByDirectoryName,
    ByDate,
    ByCompressedSize,
    ByUnCompressedSize,
    ByRate,
    ByNone
};
KV_ENUM_INFO(TZipSortMode, ByName, ByFileName, ByDirectoryName, ByDate, ByCompressedSize, ByUnCompressedSize,
             ByRate, ByNone)

class TSortedZip : public TSortedObjectList {
public:
    TSortedZip(TZipSortMode SortMode, TDuplicates Duplicates, bool OwnsItems);
    TZipSortMode SortMode() const { return FSortMode; }
    TZipHeaderInfo* Item(int Index) const { return static_cast<TZipHeaderInfo*>(Get(Index)); }

protected:
    // Under the date and size orders a new member goes after equal ones, under the others before.
    int Compare(TObject* Listed, TObject* Key) const override;

private:
    TZipSortMode FSortMode;
};
