// Test driver: lists or extracts an archive with TUnZip, answering the next-part question for split
// archives made as x.z01, x.z02, ..., x.zip.
#include "rtl/FileUtils.h"
#include "ziparchive/UnZip.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Status 2 marks a wrong command line, which keeps it apart from the 1 that main returns for an
// Exception.
int Usage() {
    std::cerr << "usage: kv-unzip [-p PASSWORD] -l ARCHIVE\n"
                 "       kv-unzip [-p PASSWORD] ARCHIVE DESTDIR [MASK...]\n";
    return 2;
}

std::string Slashes(std::string Name) {
    for (char& c : Name)
        if (c == '\\')
            c = '/';
    return Name;
}

// Part n of a split archive "dir/x.zip" is "dir/x.zNN", the last part the archive itself.
void AnswerNextPart(TUnZip& Zip, const std::string& Archive) {
    // The closure keeps its own copy of Archive but refers to Zip, the object that stores it, so
    // NumDisks() is read when the question is asked and not when the handler is installed.
    Zip.OnGetNextDisk = [&Zip, Archive](TObject*, int NextDisk, AnsiString& FName) {
        // With NumDisks() at 3, parts 1 and 2 become x.z01 and x.z02, and part 3 is x.zip itself.
        if (NextDisk >= Zip.NumDisks()) {
            FName = Archive;
            return;
        }
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".z%02d", NextDisk);
        // The extension is cut off before the suffix is added, so "dir/x.zip" gives "dir/x" and
        // then "dir/x.z01".
        const size_t dot = Archive.rfind('.');
        FName = (dot == std::string::npos ? Archive : Archive.substr(0, dot)) + suffix;
    };
}

// A switch with no default: the compiler names any reason that has no text.
const char* ReasonText(TSkipReason Reason) {
    switch (Reason) {
    case srBadPassword:
        return "bad password";
    case srNoOverwrite:
        return "not overwritten";
    case srFileOpenError:
        return "cannot open";
    case srCreateError:
        return "cannot create";
    case srFolderRefused:
        return "folder refused";
    }
    return "unknown reason";
}

} // namespace

int main(int argc, char** argv) {
    // Arguments arrive in the file system's form; the reader works in Windows-1252.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(FromSystemFileName(argv[i]));
    TUnZip zip;
    size_t next = 0;
    // The password must follow the switch. A lone "-p" fails this test, is then taken as the
    // archive name, and ends in Usage() because no destination follows.
    if (next + 1 < args.size() && args[next] == "-p") {
        zip.Password = args[next + 1];
        next += 2;
    }
    try {
        if (next < args.size() && args[next] == "-l") {
            if (next + 2 != args.size())
                return Usage();
            // The handler is installed before the name is set and the archive read, so it is in
            // place if reading needs another part.
            AnswerNextPart(zip, args[next + 1]);
            zip.SetZipName(args[next + 1]);
            zip.ReadZip();
            for (int i = 0; i < zip.GetCount(); ++i) {
                char line[64];
                // Two tabs, at most 11 characters of size, 8 hex digits and the terminator fit
                // well within 64 bytes. The name has no fixed limit, so it is streamed separately.
                std::snprintf(line, sizeof line, "\t%d\t%08x", zip.GetUnCompressedSize(i), zip.GetCrc(i));
                std::cout << SystemFileName(Slashes(zip.GetFullname(i))) << line << '\n';
            }
            return 0;
        }
        if (next + 2 > args.size())
            return Usage();
        AnswerNextPart(zip, args[next]);
        zip.SetZipName(args[next]);
        zip.SetDestDir(args[next + 1]);
        zip.SetRecreateDirs(true);
        zip.SetOverwriteMode(Always);
        for (size_t i = next + 2; i < args.size(); ++i) {
            // Masks are typed with forward slashes, while member names use backslashes (Slashes()
            // undoes that for display), so each mask is converted before it joins the list.
            std::string mask = args[i];
            for (char& c : mask)
                if (c == '/')
                    c = '\\';
            zip.FilesList()->Add(mask);
        }
        // Without masks the list is empty, and everything is extracted.
        zip.SetDoAll(zip.FilesList()->Count() == 0);
        zip.OnEndUnZip = [](TObject*, int, const AnsiString& FName) {
            std::cout << SystemFileName(FName) << '\n';
        };
        zip.OnSkippingFile = [](TObject*, TSkipReason Reason, const AnsiString& FName, int, bool&) {
            std::cerr << "skipped (" << ReasonText(Reason) << "): " << SystemFileName(FName) << '\n';
        };
        // The event delivers an index instead of a name, so the closure needs the reader to look
        // the name up.
        zip.OnBadCRC = [&zip](TObject*, uint32_t, uint32_t, int Index) {
            std::cerr << "bad CRC: " << Slashes(zip.GetFullname(Index)) << '\n';
        };
        const int count = zip.UnZip();
        std::cout << "extracted " << count << '\n';
        // Skipped members and CRC mismatches are reported on stderr by the handlers and do not
        // change this status.
        return 0;
    } catch (const Exception& e) {
        std::cerr << e.Message << '\n';
        return 1;
    }
}
