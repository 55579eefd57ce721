// Walks folders for files whose names match a pattern, with wildcard folder levels in the start path.
#pragma once

#include "rtl/FileUtils.h"
#include "rtl/Object.h"

#include <memory>
#include <vector>

// One folder being searched: every entry of it, one at a time.
class TSearchData {
public:
    TSearchData(const AnsiString& Folder, const AnsiString& Pattern) : Folder(Folder), Pattern(Pattern) {}
    ~TSearchData();
    TSearchData(const TSearchData&) = delete;
    TSearchData& operator=(const TSearchData&) = delete;
    // The next entry of the folder; false when there is none left.
    bool Next(TSearchRec& Entry);

    const AnsiString Folder; // with a trailing "/"
    const AnsiString Pattern;

private:
    TSearchRec FSearch;
    bool FStarted = false, FDone = false;
};

class TDirSearch {
public:
    static constexpr size_t kMaxDepth = 21;

    // A wildcard in StartPath makes each folder below its last fixed folder a pattern for one level.
    TDirSearch(const AnsiString& StartPath, const AnsiString& FilePattern, bool Recurse);
    // The next match as a full path (a folder with a trailing "/" when recursing); "" at the end.
    AnsiString NextFile(TSearchRec& Entry);

private:
    std::vector<std::unique_ptr<TSearchData>> FStack;
    std::vector<AnsiString> FLevelPatterns;
    AnsiString FFilePattern;
    bool FRecurse;
};
