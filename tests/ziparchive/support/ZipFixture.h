// A temporary folder with an archive in it and a reader that records its events.
#pragma once

#include "support/TempDir.h"
#include "ziparchive/UnZip.h"
#include "ziparchive/support/TestZip.h"

#include <string>
#include <vector>

namespace ziptest {

struct TSkip {
    TSkipReason Reason;
    std::string Name;
    int Index;
};

// Archive bytes made by hand, for damage that BuildZip cannot express.
struct TRawArchive {
    std::string Bytes;
};

class TZipFixture {
public:
    explicit TZipFixture(const std::vector<TTestMember>& Members, const TTestZipOptions& Options = {},
                         const std::string& ArchiveName = "test.zip")
        : TZipFixture(TRawArchive{BuildZip(Members, Options)}, ArchiveName) {}

    explicit TZipFixture(const TRawArchive& Raw, const std::string& ArchiveName = "test.zip")
        : Archive(Dir.Path(ArchiveName)), Dest(Dir.Path("out")) {
        WriteFile(Archive, Raw.Bytes);
        Zip.SetZipName(Archive);
        Zip.SetDestDir(Dest);
        Zip.OnSkippingFile = [this](TObject*, TSkipReason Reason, const AnsiString& Name, int Index, bool&) {
            Skips.push_back({Reason, Name, Index});
        };
        Zip.OnEndUnZip = [this](TObject*, int, const AnsiString& Name) {
            Extracted.push_back(Name);
        };
        Zip.OnBadCRC = [this](TObject*, uint32_t, uint32_t, int Index) {
            BadCrc.push_back(Index);
        };
    }

    std::string Out(const std::string& Name) const { return Dest + "/" + Name; }
    // Every entry under the destination, folders with a trailing "/", in name order.
    std::vector<std::string> Tree() const;

    kvtest::TempDir Dir;
    std::string Archive, Dest;
    TUnZip Zip;
    std::vector<TSkip> Skips;
    std::vector<std::string> Extracted;
    std::vector<int> BadCrc;
};

} // namespace ziptest
