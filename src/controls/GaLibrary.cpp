/*
 * Builds the library's shared values once, on the first call that needs them: the registry root,
 * the folder derived from it and the information texts. GaRoot, VCLRoot and LoadGaugeInfo then
 * hand out references or a pointer into that single instance. AppPath does not touch it and asks
 * the platform on each call.
 */
#include "controls/GaLibrary.h"

#include "controls/GaProfile.h"
#include "platform/ProgramFolder.h"

namespace {

struct TLibraryGlobals {
    AnsiString GaRoot;
    AnsiString VCLRoot;
    TGaInfo Info;

    TLibraryGlobals() {
        try {
            TRegistry Registry;
            Registry.SetRootKey(HKEY_LOCAL_MACHINE);
            if (Registry.OpenKeyReadOnly("SOFTWARE\\Gauge Controls\\"))
                GaRoot = Registry.ReadString("RootDir");
        } catch (const Exception&) {
            GaRoot.clear(); // an unreadable store leaves the root empty, as a missing value does
        }
        // Must follow the registry read; with an empty root it is just "\CB4", not empty.
        VCLRoot = GaRoot + "\\CB4";
        Info.SetpName(GaInfoName);
        Info.SetpVersion(GaInfoVersion);
        Info.SetCopyright(GaInfoCopyright);
        Info.SetMail(GaInfoMail);
        Info.SetWWW(GaInfoWWW);
    }
};

TLibraryGlobals& Globals() {
    // Never deleted, so references handed out stay valid even while other static objects are
    // destroyed.
    static TLibraryGlobals* Instance = new TLibraryGlobals(); // lives to the end of the program
    return *Instance;
}

} // namespace

AnsiString AppPath() {
    return platform::ProgramFolder();
}

const AnsiString& GaRoot() {
    return Globals().GaRoot;
}

const AnsiString& VCLRoot() {
    return GaInstallerBuild() ? Globals().GaRoot : Globals().VCLRoot;
}

TGaInfo* LoadGaugeInfo() {
    return &Globals().Info;
}

KV_PUBLISHED(TGaInfo) {
    KV_PROPERTY(pName);
    KV_PROPERTY(pVersion);
    KV_PROPERTY(Copyright);
    KV_PROPERTY(Mail);
    KV_PROPERTY(WWW);
}
