/*
 * Orders the entries of a zip archive by the chosen sort mode. The inherited Search calls Compare
 * with a listed entry and the one looked for, and its sign decides the place. Names sort upwards
 * ignoring case; dates, sizes and rates sort from large to small.
 */
#include "ziparchive/SortedZip.h"

#include "ziparchive/Zplib.h"

#include "rtl/SysUtils.h"

namespace {

int Sign(int Value) {
    return Value < 0 ? -1 : Value > 0 ? 1 : 0;
}

// Larger values first; equal ones keep the listed member first.
template <typename T>
int Descending(T Listed, T Key) {
    // Listed 500 against key 900 gives 1, so the larger key goes in front.
    return Listed < Key ? 1 : -1;
}

TDateTime DateOf(const TZipHeaderInfo& Header) {
    TDateTime value = 0;
    // A date that cannot be converted counts as 0 and so comes after later dates.
    return DosDateTimeToDateTime(Header.last_mod_file_date_time, value) ? value : 0;
}

} // namespace

TSortedZip::TSortedZip(TZipSortMode SortMode, TDuplicates Duplicates, bool OwnsItems)
    : TSortedObjectList(Duplicates), FSortMode(SortMode) {
    SetOwnsItems(OwnsItems);
}

int TSortedZip::Compare(TObject* Listed, TObject* Key) const {
    // The casts are unchecked, so the list may hold nothing but TZipHeaderInfo objects.
    const auto& a = *static_cast<TZipHeaderInfo*>(Listed);
    const auto& b = *static_cast<TZipHeaderInfo*>(Key);
    switch (FSortMode) {
    case ByName:
        return Sign(CompareText(a.directory() + a.filename(), b.directory() + b.filename()));
    case ByFileName:
        return Sign(CompareText(a.filename(), b.filename()));
    case ByDirectoryName:
        return Sign(CompareText(a.directory(), b.directory()));
    case ByDate:
        return Descending(DateOf(a), DateOf(b));
    case ByCompressedSize:
        return Descending(a.compressed_size, b.compressed_size);
    case ByUnCompressedSize:
        return Descending(a.uncompressed_size, b.uncompressed_size);
    case ByRate: {
        const int ra = CRate(a.uncompressed_size, a.compressed_size),
                  rb = CRate(b.uncompressed_size, b.compressed_size);
        return ra == rb ? 0 : ra > rb ? -1 : 1;
    }
    case ByNone:
        break;
    }
    // Without a sort mode entries follow their place in the archive: disk first, then offset on
    // that disk.
    if (a.disk_number_start != b.disk_number_start)
        return a.disk_number_start < b.disk_number_start ? -1 : 1;
    return a.relative_offset == b.relative_offset ? 0 : a.relative_offset < b.relative_offset ? -1 : 1;
}
