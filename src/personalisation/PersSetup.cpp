// The Setup section carried out: archive parts, extra files, shortcuts and the registry record.
#include "personalisation/PersSetupFileAgg.h"
#include "personalisation/Personalizzazione.h"

#include "framework/StdCtrls.h"
#include "platform/Registry.h"
#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"
#include "utilfunctions/FolderUtils.h"
#include "utilfunctions/ShellUtils.h"
#include "utilfunctions/Version.h"

namespace {

// Compared with UpperCase(Setup.Nome), so the text has to stay in capitals or no Setup would ever
// match it.
const AnsiString SiblingSetup = "VUXLEMA-910";
const AnsiString SiblingCommonKey = "\\SOFTWARE\\Tavrosyn\\vuxlEMA910\\Comuni";
// Only its existence is tested, to choose the registry root in WriteSetupRegistro; nothing is
// written under it here.
const AnsiString SiblingSetupKey = "\\SOFTWARE\\Tavrosyn\\Setup\\vuxlEMA910\\";
// The sibling program's installer, which that setup starts on the Windows versions it is meant for.
const AnsiString SiblingInstaller = "TJ0910-02";

// Repaints at once rather than waiting for a later paint, so that the name is on screen before the
// unpacking that follows begins.
void Show(TLabel* Label, const AnsiString& Text) {
    Label->SetCaption(Text);
    Label->Repaint();
}

// The folder a shortcut record's extra file was installed into, with its name; "" for a font or a name
// whose word gives no folder.
AnsiString InstalledPath(const ClassSetupFileAgg& File, const AnsiString& InstallFolder) {
    // FileAggTarget, unlike FileAggUnpackTarget, leaves the subfolders in Name, so an unprefixed
    // name can be joined to the drive whole: with an install folder on drive D, "Data\x.txt" gives
    // "D:\Data\x.txt".
    const TFileAggTarget Target = FileAggTarget(File.Nome, InstallFolder);
    // An empty Folder refuses the name only when there was a prefix; for a plain name it is the
    // normal result, and the drive is supplied below.
    if (Target.Font || (Target.Prefixed && Target.Folder.empty()) || !StaysInside(Target.Name))
        return "";
    if (Target.Prefixed)
        return Target.Folder + Target.Name;
    return GetInstallDrive(InstallFolder) + PathDelim + Target.Name;
}

} // namespace

bool TPersonalizzazione::UnpackSetupZipPack(unsigned Index, const AnsiString& FileName, bool* Pause,
                                            bool* Cancel) {
    // An index equal to the count is refused too: with 3 records, 0 to 2 pass.
    if (Index >= unsigned(Setup.ZipPack.Count()))
        return false;
    const ClassSetupZipPack& Pack = Setup.ZipPack[Index];
    return UnpackFileToFile(Pack.Offset, Pack.Size, FileName, Pause, Cancel);
}

// Resolves the stored name, shows it, unpacks the file and then finishes it: a font is installed,
// and the sibling's installer may be started. False means a bad index, a name without a usable
// folder, a failed unpacking or a font that was not installed; the outcome of starting the
// installer does not count.
bool TPersonalizzazione::UnpackSetupFileAgg(TUnZip* UnZip, unsigned Index, const AnsiString& TempFolder,
                                            const AnsiString& InstallFolder, TLabel* FolderLabel,
                                            TLabel* FileLabel, bool* Pause, bool* Cancel) {
    if (Index >= unsigned(Setup.FileAgg.Count()))
        return false;
    const ClassSetupFileAgg& File = Setup.FileAgg[Index];
    const TFileAggTarget Target = FileAggUnpackTarget(File.Nome, InstallFolder);
    // An empty Folder is how FileAggUnpackTarget refuses a name; stopping here leaves the labels
    // as they were.
    if (Target.Folder.empty())
        return false;

    // A caller with a single label passes it twice and gets the full path in it; two different
    // labels get the folder and the name separately. Either may be null.
    if (FolderLabel)
        Show(FolderLabel, FolderLabel == FileLabel ? Target.Folder + Target.Name : Target.Folder);
    if (FileLabel && FileLabel != FolderLabel)
        Show(FileLabel, Target.Name);

    // A font is installed from a temporary copy. The result is kept before the copy is deleted, so
    // the copy goes whether or not the installation worked.
    if (Target.Font) {
        // TempFolder is joined as it stands, so the caller has to pass it with its trailing
        // delimiter.
        const AnsiString Extracted = TempFolder + Target.Name;
        // The unpacker receives only a folder, while the lines below look for Target.Name in it,
        // so the unpacked file has to bear that name.
        if (!UnpackZippedFileToFile(UnZip, File.Offset, File.Size, ExtractFilePath(Extracted), Pause, Cancel))
            return false;
        const bool Installed = InstallFont(Extracted);
        DeleteFile(Extracted);
        return Installed;
    }
    const AnsiString Installed = Target.Folder + Target.Name;
    if (!UnpackZippedFileToFile(UnZip, File.Offset, File.Size, ExtractFilePath(Installed), Pause, Cancel))
        return false;
    const uint8_t Windows = GetOSVersionClass();
    // Only the first nine characters are compared, the length of SiblingInstaller, so
    // "tj0910-02_x.exe" matches as well. The path opened is the file just unpacked, which is why
    // this comes after the unpacking.
    if (UpperCase(Setup.Nome) == SiblingSetup && (Windows == 10 || Windows == 11) &&
        UpperCase(ExtractFileName(Target.Name).substr(0, 9)) == SiblingInstaller)
        OpenWithShell(Installed);
    return true;
}

// Finds the path of each record's program and then applies the record's flags one by one, each
// independent of the others. A record whose path cannot be worked out is skipped whole, without
// stopping the rest.
void TPersonalizzazione::CreaSetupCollegamenti(const AnsiString& InstallFolder) {
    AnsiString Folder = InstallFolder;
    AddBackslash(Folder);
    // Changes the name of the shortcuts only; the file association and the startup entry below
    // keep ProgramName.
    const bool SiblingGerman = PaeseSel && PaeseSel->Codice == "DE" && UpperCase(Setup.Nome) == SiblingSetup;
    for (int i = 0; i < Setup.Collegamenti.Count(); ++i) {
        const ClassSetupCollegamento& Record = Setup.Collegamenti[i];
        AnsiString Target;
        if (Record.IsFileAgg) {
            for (int f = 0; f < Setup.FileAgg.Count(); ++f) {
                // The record refers to an extra file by its stored name, prefix included and
                // compared with regard to case; the first match is taken. Without a match Target
                // stays empty and the record is skipped.
                if (Setup.FileAgg[f].Nome == Record.Nome) {
                    Target = InstalledPath(Setup.FileAgg[f], Folder);
                    break;
                }
            }
        } else if (StaysInside(Record.Nome)) {
            Target = Folder + Record.Nome;
        }
        if (Target.empty())
            continue;
        // An entry is named after its program's file; the program this Setup is named after reads as the
        // Setup's name, whatever the case of its file name ("kestrovane" is Kestrovane).
        const AnsiString ProgramName =
            SameText(GetFileNameNoExt(Target), Setup.Nome) ? Setup.Nome : GetFileNameNoExt(Target);
        if (!Record.Estensione.empty())
            RegisterFileAssociation(Target, Record.Estensione, ProgramName);
        const AnsiString LinkName = SiblingGerman ? AnsiString("AU Tavrosyn") : ProgramName;
        // The two shortcuts differ only in their folder; a record may ask for both, one or
        // neither.
        if (Record.Desktop)
            CreateShortcut(GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY), Target, LinkName, "", true);
        if (Record.Programmi) {
            const AnsiString Menu = GetSpecialFolder(CSIDL_COMMON_PROGRAMS);
            const AnsiString Label = ProdottoMarchioSel ? ProdottoMarchioSel->Etichetta : AnsiString();
            // The entry goes into a folder named after the brand, with a subfolder named after the
            // selected product's label; without a selected product the label is empty. An empty
            // Menu is passed over, since the path would otherwise start at the brand's name and be
            // relative.
            if (!Menu.empty())
                CreateShortcut(Menu + RemoveSpaces(GetNomeMarchio()) + PathDelim + Label, Target, LinkName,
                               "", true);
        }
        if (Record.Run)
            SetRunAtStartup(Target, true, ProgramName);
        // Comes last, so the program starts after its association, shortcuts and startup entry
        // have been dealt with.
        if (Record.Apri)
            OpenWithShell(Target);
    }
}

// Writes the line for the sibling program, if this Setup is the sibling's, and then the values
// named by the Setup's own registry record. Both go through one TRegistry, so the root chosen for
// the first also holds for the second.
void TPersonalizzazione::WriteSetupRegistro() {
    const bool Sibling = UpperCase(Setup.Nome) == SiblingSetup;
    TRegistry Registry;
    Registry.SetRootKey(HKEY_CURRENT_USER);
    if (Sibling) {
        // The current user's branch is kept if the sibling's setup key is there; otherwise
        // everything below, the record's key included, goes to the local machine.
        if (!Registry.KeyExists(SiblingSetupKey))
            Registry.SetRootKey(HKEY_LOCAL_MACHINE);
        // The first test that holds decides, so the order matters wherever a brand could satisfy
        // more than one.
        const AnsiString Linea = IsKAFuroLine()           ? "KAFURO"
                                 : IsPuxalLine()          ? "PUXAL"
                                 : IsWuskLine()           ? "WUSK"
                                 : IsWuskJOLMLine()       ? "WUSKJOLM"
                                 : IsColombiaLimvarLine() ? "LIMVAR"
                                 : IsColombiaQEZROLine()  ? "LIMVARQEZRO"
                                                          : "DEFAULT";
        // Only the line: the sibling program keeps its own settings, which its own first start fills in.
        if (Registry.OpenKey(SiblingCommonKey, true))
            Registry.WriteString("Linea", Linea);
        Registry.CloseKey();
    }
    const ClassSetupRegistro& Record = Setup.Registro;
    // Without a key the record asks for nothing; the sibling's line has been written by then.
    if (Record.Chiave.empty())
        return;
    if (!Registry.OpenKey(Record.Chiave, false))
        Registry.OpenKey(Record.Chiave, true);
    if (!Record.ValoreMarchio.empty())
        Registry.WriteString(Record.ValoreMarchio, GetNomeMarchio());
    // The brand's name above is written for any Setup, the country and language codes only for one
    // made per language. Without a selection an empty string is written, replacing an earlier
    // value.
    if (Setup.PerLingua) {
        if (!Record.ValorePaese.empty())
            Registry.WriteString(Record.ValorePaese, PaeseSel ? PaeseSel->Codice : AnsiString());
        if (!Record.ValoreLingua.empty())
            Registry.WriteString(Record.ValoreLingua, LinguaSel ? LinguaSel->Codice : AnsiString());
    }
}
