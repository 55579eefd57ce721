// mksetup: lays out a Setup file: the program, the parts of a spanned archive of the payload folder (made by
// Info-ZIP's zip with -s), an archive of each extra file, the personalisation with its Setup record, and
// the trailer.
//   mksetup PROGRAM PAYLOAD SPLIT SOURCES SET OUT
// SPLIT is a part size as zip takes it ("64k", "2m"); SOURCES holds the personalisation's sources (as
// kv-per build takes them) and setup.ini (see SetupSources.h).
#include "personalisation/PersSources.h"
#include "platform/ChildProcess.h"
#include "platform/WorkFolder.h"
#include "rtl/Cp1252.h"
#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"
#include "setup/tool/SetupSources.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>

namespace {

int Fail(const AnsiString& Message) {
    std::cerr << "mksetup: " << Cp1252ToUtf8(Message) << "\n";
    return 1;
}

bool Zip(const std::vector<std::string>& Args, const std::string& Folder) {
    std::vector<std::string> Command = {"zip", "-q", "-X"};
    Command.insert(Command.end(), Args.begin(), Args.end());
    const pid_t Process = platform::StartProcess(Command, Folder);
    return Process >= 0 && platform::WaitForProcess(Process) == 0;
}

// The parts zip -s wrote, in disk order: name.z01, name.z02 ... and name.zip last.
std::vector<AnsiString> PartsOf(const AnsiString& Archive) {
    std::vector<AnsiString> Parts;
    for (int n = 1; n < 100000; ++n) {
        char Extension[16];
        std::snprintf(Extension, sizeof Extension, ".z%02d", n);
        const AnsiString Part = ChangeFileExt(Archive, Extension);
        if (!FileExists(Part))
            break;
        Parts.push_back(Part);
    }
    Parts.push_back(Archive);
    return Parts;
}

// Appends the file; its offset and size, which must fit the record's 32 bits.
ClassSetupZipPack Append(TStream& Out, const AnsiString& File) {
    TFileStream In(File, fmOpenRead);
    const int64_t Offset = Out.Position();
    if (Offset + In.Size() > int64_t(UINT32_MAX))
        throw EWriteError("the Setup file would exceed 4 GiB");
    Out.CopyFrom(In, 0);
    return {uint32_t(Offset), uint32_t(In.Size())};
}

int Make(const AnsiString& Program, const AnsiString& Payload, const std::string& Split,
         const AnsiString& Sources, const AnsiString& Set, const AnsiString& Out) {
    TPersonalizzazione Pers;
    std::vector<TExtraSource> Extras;
    if (AnsiString Message = ImportPersonalizzazione(Pers, Sources, Set); !Message.empty())
        return Fail(Message);
    if (AnsiString Message = ReadSetupSources(Pers, Sources, Extras); !Message.empty())
        return Fail(Message);
    if (!DirectoryExists(Payload))
        return Fail(Payload + " is not a folder");

    const platform::WorkFolder Work("mksetup-");
    const std::string Archive = Work.Path() + "archive.zip";
    if (!Zip({"-r", "-s", Split, Archive, "."}, SystemFileName(Payload)))
        return Fail("zip could not make the spanned archive of " + Payload);
    std::vector<AnsiString> ExtraArchives;
    for (size_t i = 0; i < Extras.size(); ++i) {
        ExtraArchives.push_back(FromSystemFileName(Work.Path()) + "extra" + IntToStr(int(i)) + ".zip");
        if (!Zip({"-j", SystemFileName(ExtraArchives.back()), SystemFileName(Extras[i].File)}, ""))
            return Fail("zip could not pack " + Extras[i].File);
    }

    try {
        TFileStream Setup(Out, fmCreate);
        {
            TFileStream In(Program, fmOpenRead);
            Setup.CopyFrom(In, 0);
        }
        for (const AnsiString& Part : PartsOf(FromSystemFileName(Archive))) {
            const ClassSetupZipPack Pack = Append(Setup, Part);
            if (!Pers.AddSetupZipPack(Pack.Offset, Pack.Size))
                return Fail("too many archive parts for the Setup record");
        }
        for (size_t i = 0; i < Extras.size(); ++i) {
            const ClassSetupZipPack Range = Append(Setup, ExtraArchives[i]);
            const auto Unpacked = uint32_t(
                std::min<uintmax_t>(std::filesystem::file_size(SystemFileName(Extras[i].File)), UINT32_MAX));
            if (!Pers.AddSetupFileAgg(Extras[i].Nome, Range.Offset, Range.Size, Unpacked))
                return Fail("too many extra files for the Setup record");
        }
        Pers.AppendPersonalizzazioneToStream(&Setup, rwEverything);
    } catch (const Exception& E) {
        DeleteFile(Out);
        return Fail(E.Message);
    }
    ::chmod(SystemFileName(Out).c_str(), 0755);
    return 0;
}

} // namespace

int main(int Argc, char** Argv) {
    if (Argc != 7) {
        std::cerr << "usage: mksetup PROGRAM PAYLOAD SPLIT SOURCES SET OUT\n";
        return 2;
    }
    return Make(FromSystemFileName(Argv[1]), FromSystemFileName(Argv[2]), Argv[3],
                FromSystemFileName(Argv[4]), Utf8ToCp1252(Argv[5]), FromSystemFileName(Argv[6]));
}
