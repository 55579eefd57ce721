/*
 * Walks a folder tree depth first with an explicit stack instead of recursion, so the walk can
 * pause between calls. NextFile reads the top folder through TSearchData::Next, pushes the
 * subfolders it goes down into and pops a folder once it is used up. The depth of the stack
 * decides how a name is judged: levels cut from a wildcard start path come first, then the file
 * pattern.
 */
#include "ziparchive/DirSearch.h"

#include "ziparchive/WildMatch.h"
#include "ziparchive/Zplib.h"

#include <algorithm>

TSearchData::~TSearchData() {
    // Next closes the search itself when it reaches the end, so only a walk given up midway is
    // closed here.
    if (FStarted && !FDone)
        FindClose(FSearch);
}

bool TSearchData::Next(TSearchRec& Entry) {
    if (FDone)
        return false;
    const int result = FStarted ? FindNext(FSearch) : FindFirst(Folder + "*.*", faAnyFile, FSearch);
    FStarted = true;
    if (result != 0) {
        FindClose(FSearch);
        FDone = true;
        return false;
    }
    Entry.Name = FSearch.Name;
    Entry.Size = FSearch.Size;
    Entry.Attr = FSearch.Attr;
    Entry.Time = FSearch.Time;
    return true;
}

TDirSearch::TDirSearch(const AnsiString& StartPath, const AnsiString& FilePattern, bool Recurse)
    : FFilePattern(FilePattern), FRecurse(Recurse) {
    AnsiString start = StartPath;
    std::replace(start.begin(), start.end(), '\\', '/');
    if (start.empty() || start.back() != '/')
        start += '/';
    if (IsWildCard(start)) {
        const size_t wildcard = start.find_first_of("*?<>|");
        const size_t cut = start.rfind('/', wildcard);
        AnsiString levels = start.substr(cut + 1);
        start.resize(cut + 1);
        for (size_t from = 0, slash; (slash = levels.find('/', from)) != AnsiString::npos; from = slash + 1)
            FLevelPatterns.push_back(levels.substr(from, slash - from));
    }
    FStack.push_back(
        std::make_unique<TSearchData>(start, FLevelPatterns.empty() ? FilePattern : FLevelPatterns[0]));
}

AnsiString TDirSearch::NextFile(TSearchRec& Entry) {
    while (!FStack.empty()) {
        TSearchData& current = *FStack.back();
        const size_t depth = FStack.size() - 1;
        TSearchRec found;
        if (!current.Next(found)) {
            FStack.pop_back();
            continue;
        }
        const bool folder = (found.Attr & faDirectory) != 0;
        const AnsiString path = current.Folder + found.Name;
        if (depth < FLevelPatterns.size()) {
            // A wildcard level: only matching folders, to go down into.
            if (folder && IsMatch(FLevelPatterns[depth], found.Name) &&
                FStack.size() < TDirSearch::kMaxDepth) {
                const AnsiString pattern =
                    depth + 1 < FLevelPatterns.size() ? FLevelPatterns[depth + 1] : FFilePattern;
                FStack.push_back(std::make_unique<TSearchData>(path + "/", pattern));
            }
            continue;
        }
        if (folder) {
            // At the depth limit a folder is neither returned nor entered.
            if (!FRecurse || FStack.size() >= TDirSearch::kMaxDepth)
                continue;
            FStack.push_back(std::make_unique<TSearchData>(path + "/", FFilePattern));
            Entry = found;
            return path + "/";
        }
        // A name without a dot gets one for the test, so README is tried as "README." and a
        // pattern like "*.*" can match it.
        const AnsiString tested = found.Name.find('.') == AnsiString::npos ? found.Name + "." : found.Name;
        if (IsMatch(FFilePattern, tested)) {
            Entry = found;
            return path;
        }
    }
    return {};
}
