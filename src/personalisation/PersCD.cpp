// Files of a CD or a downloads folder, opened with the programs that the CD section names.
#include "personalisation/Personalizzazione.h"

#include "platform/ProgramFolder.h"
#include "platform/WorkFolder.h"
#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"
#include "rtl/Stream.h"
#include "rtl/Strings.h"
#include "rtl/SysUtils.h"
#include "utilfunctions/FolderUtils.h"
#include "utilfunctions/ShellUtils.h"
#include "utilfunctions/Version.h"
#include "ziparchive/UnZip.h"

#include <memory>
#include <optional>

namespace {

// Callers append relative paths straight to this result, so they rely on it ending in a separator.
AnsiString ProgramFolder() {
    return FromSystemFileName(platform::ProgramFolder());
}

// Words of a parameter text as separate arguments: a program gets them as a command line would give them.
std::vector<AnsiString> Words(const AnsiString& Text) {
    std::vector<AnsiString> Result;
    size_t At = 0;
    while ((At = Text.find_first_not_of(' ', At)) != AnsiString::npos) {
        const size_t End = Text.find(' ', At);
        // For the last word End is npos: substr stops at the end of the text, and the next search
        // from npos ends the loop. " -P39  -L02" gives "-P39" and "-L02", with no empty words for
        // repeated spaces.
        Result.push_back(Text.substr(At, End - At));
        At = End;
    }
    return Result;
}

// The version in the header of the personalisation appended to a program; nothing when it has none.
std::optional<AnsiString> AppendedVersion(const AnsiString& Program) {
    // A separate object takes the header, so the personalisation already loaded and its selections
    // stay as they are. An empty Versione is still a value, which lets callers tell it from a
    // program with no personalisation.
    TPersonalizzazione Header;
    if (!Header.ReadPersonalizzazioneFromFile(Program, rwHeaderOnly))
        return std::nullopt;
    return Header.Versione;
}

} // namespace

AnsiString TPersonalizzazione::CDFileOf(const ClassProdottoMarchio* Entry) const {
    if (!Entry)
        return "";
    AnsiString Path = Entry->Testo;
    // With no country selected, the first country's text is used and the "&&" and language
    // placeholders stay in the path.
    int Country = 0;
    if (PaeseSel) {
        Country = -1;
        for (int i = 0; i < Entry->Paesi.Count(); ++i) {
            if (Entry->Paesi[i]->Codice == PaeseSel->Codice) {
                Country = i;
                break;
            }
        }
        // The entry lists its countries, and the selected one isn't among them.
        if (Country < 0)
            return "";
        Path = StringReplace(Path, "&&", PaeseSel->Codice, rfReplaceAll);
        if (LinguaSel)
            Path = StringReplace(Path, "\xA3\xA3", LinguaSel->Codice, rfReplaceAll);
    }
    // An entry without countries has no text for the first one: its "??" go.
    const AnsiString Testo = Country < Entry->TestiPaese.Count() ? Entry->TestiPaese[Country] : AnsiString();
    if (Testo != "??")
        Path = StringReplace(Path, "??", Testo, rfReplaceAll);
    return Path;
}

AnsiString TPersonalizzazione::GetCDFile(unsigned Index) const {
    return MarchioSel ? CDFileOf(ProdottoMarchio(GetNProdotto(Index))) : "";
}

AnsiString TPersonalizzazione::GetCDFile(const AnsiString& Nome) const {
    return MarchioSel ? CDFileOf(ProdottoMarchio(GetNProdotto(Nome))) : "";
}

// Works on the selected product entry alone and doesn't look at MarchioSel; a null entry gives "".
AnsiString TPersonalizzazione::GetCDFile() const {
    return CDFileOf(ProdottoMarchioSel);
}

// Finds the file on this machine and reads its version, from the text of a .PRO file or from the
// personalisation appended to an .EXE. Other extensions, a file that isn't found and other values
// of Tipo give "".
AnsiString TPersonalizzazione::LocalVersionOf(const ClassProdottoMarchio* Entry) const {
    AnsiString Path = CDFileOf(Entry);
    if (Path.empty())
        return "";
    // Tipo decides the root: 2 and 3 take the path below the program folder, 4 below its Downloads
    // folder.
    if (Tipo == 2 || Tipo == 3)
        Path = ProgramFolder() + Path;
    else if (Tipo == 4)
        Path = ProgramFolder() + "Downloads/" + Path;
    else
        return "";
    const AnsiString Country = PaeseSel ? PaeseSel->Codice : AnsiString();
    const AnsiString Language = LinguaSel ? LinguaSel->Codice : AnsiString();
    const AnsiString Found = ResolveLocalisedFile(Path, Country, Language);
    if (Found.empty())
        return "";
    const AnsiString Extension = UpperCase(ExtractFileExt(Found));
    AnsiString Version;
    if (Extension == ".PRO")
        Version = ReadProFileVersion(Found, Country, Language);
    else if (Extension == ".EXE")
        Version = AppendedVersion(Found).value_or("");
    // Only one leading zero goes: "02.10" becomes "2.10".
    if (Version.starts_with("0"))
        Version.erase(0, 1);
    return Version;
}

AnsiString TPersonalizzazione::GetCDFileLocalVer(unsigned Index) const {
    return MarchioSel ? LocalVersionOf(ProdottoMarchio(GetNProdotto(Index))) : "";
}

AnsiString TPersonalizzazione::GetCDFileLocalVer(const AnsiString& Nome) const {
    return MarchioSel ? LocalVersionOf(ProdottoMarchio(GetNProdotto(Nome))) : "";
}

AnsiString TPersonalizzazione::GetCDFileLocalVer() const {
    return LocalVersionOf(ProdottoMarchioSel);
}

// Collects the product's path for each brand and country that has it. GetCDFile reads the
// selection fields, so the loop sets them for each pair and puts the caller's selection back at
// the end. LinguaSel isn't changed, so each path is built with the current language. Paths already
// in List stay and count as duplicates.
void TPersonalizzazione::GetAllCDFiles(const AnsiString& Nome, TStrings& List) {
    ClassMarchio* const KeptMarchio = MarchioSel;
    ClassPaese* const KeptPaese = PaeseSel;
    ClassProdottoMarchio* const KeptProdotto = ProdottoMarchioSel;
    for (int m = 0; m < Marchi.Count(); ++m) {
        for (ClassPaese* Paese : Marchi[m].Paesi) {
            MarchioSel = &Marchi[m];
            PaeseSel = Paese;
            // The brand and country must be set before this call, which selects the product that
            // GetCDFile then reads.
            if (!SetProdotto(Nome))
                continue;
            // Paths that differ only in case are two files here.
            const AnsiString Path = GetCDFile();
            bool Listed = false;
            for (int i = 0; i < List.Count() && !Listed; ++i)
                Listed = List.Get(i) == Path;
            if (!Path.empty() && !Listed)
                List.Add(Path);
        }
    }
    MarchioSel = KeptMarchio;
    PaeseSel = KeptPaese;
    ProdottoMarchioSel = KeptProdotto;
}

// Starts an .EXE directly and other files with the program that the CD section gives for their
// extension. False means that the file doesn't exist or no program is listed; true tells nothing
// about how the program ended.
bool TPersonalizzazione::OpenFileWithApplicazioneCD(const AnsiString& Path, const AnsiString& Parametri,
                                                    bool Wait) const {
    if (!FileExists(Path))
        return false;
    AnsiString Extension = UpperCase(ExtractFileExt(Path));
    // The table is compared without the dot and in upper case: "guide.pdf" looks for "PDF". An
    // entry written in lower case would not match.
    if (!Extension.empty())
        Extension.erase(0, 1);
    std::vector<AnsiString> Args;
    if (Extension == "EXE") {
        Args = {Path};
    } else {
        const ClassCDApplicazione* Program = nullptr;
        for (int i = 0; i < CD.Applicazioni.Count() && !Program; ++i)
            if (CD.Applicazioni[i].Estensione == Extension)
                Program = &CD.Applicazioni[i];
        if (!Program)
            return false;
        AnsiString Application = Program->Applicazione;
        // The configured program path may use backslashes, which are turned into this platform's
        // separator.
        std::replace(Application.begin(), Application.end(), '\\', PathDelim);
        Args = {ProgramFolder() + Application, Path};
    }
    // A parameter text of "0" means no parameters, just as an empty one does.
    if (!Parametri.empty() && Parametri != "0")
        for (const AnsiString& Word : Words(Parametri))
            Args.push_back(Word);
    if (Wait)
        RunAndWait(Args);
    else
        StartProgram(Args);
    return true;
}

// For a .ZIP, extracts member Index to a work folder and opens that; another file is opened as it
// is and Index is ignored. An Exception on the way is turned into false.
bool TPersonalizzazione::OpenFileWithApplicazioneCD(TUnZip* UnZip, unsigned Index, const AnsiString& Path,
                                                    bool Wait) const {
    if (!UnZip || !FileExists(Path))
        return false;
    // A private work folder for the member, removed with it on every path.
    std::unique_ptr<platform::WorkFolder> Work;
    // Declared outside the try block so that the line after it, which clears the zip name, runs
    // after a failure too.
    bool Result = false;
    try {
        AnsiString File = Path;
        const bool Extracted = [&] {
            if (UpperCase(ExtractFileExt(File)) != ".ZIP")
                return true;
            UnZip->SetZipName(File);
            UnZip->ReadZip();
            // GetCount is meaningful only after ReadZip; an index past the last member ends the
            // attempt before a folder is made.
            if (Index >= unsigned(UnZip->GetCount()))
                return false;
            Work = std::make_unique<platform::WorkFolder>("PersTemp-");
            const AnsiString Folder = FromSystemFileName(Work->Path());
            UnZip->SetDestDir(Folder);
            UnZip->SetDoAll(false);
            const AnsiString Member = UnZip->GetFilename(int(Index));
            // The list is cut down to the one member, and SetDoAll(false) makes the extraction
            // keep to it.
            UnZip->FilesList()->Clear();
            UnZip->FilesList()->Add(Member);
            if (UnZipWithCDPassword(UnZip) == 0)
                return false;
            File = Folder + Member;
            UnZip->SetZipName("");
            return true;
        }();
        if (Extracted) {
            AnsiString Parametri;
            // Only a program that carries a personalisation gets the selection. Country "39" and
            // language "02" give " -P39 -L02", which Words later splits into two arguments.
            if (UpperCase(ExtractFileExt(File)) == ".EXE" && AppendedVersion(File)) {
                if (PaeseSel)
                    Parametri += " -P" + PaeseSel->Codice;
                if (LinguaSel)
                    Parametri += " -L" + LinguaSel->Codice;
            }
            Result = OpenFileWithApplicazioneCD(File, Parametri, Wait);
        }
    } catch (const Exception&) {
        Result = false;
    }
    UnZip->SetZipName("");
    return Result;
}

// Tries without a password first, then with each CD password in table order until UnZip reports a
// count above zero or the table ends. The result is that count; 0 covers a null UnZip, no match
// and an exception, which ends the tries at once.
int TPersonalizzazione::UnZipWithCDPassword(TUnZip* UnZip) const {
    if (!UnZip)
        return 0;
    try {
        TStringList Kept;
        Kept.Assign(*UnZip->FilesList());
        UnZip->Password = "";
        int Count = UnZip->UnZip();
        for (int i = 0; i < CD.Password.Count() && Count == 0; ++i) {
            // Each try starts from the caller's file list, whatever the previous run left in it.
            UnZip->FilesList()->Assign(Kept);
            UnZip->Password = CD.Password[i];
            Count = UnZip->UnZip();
        }
        return Count;
    } catch (const Exception&) {
        return 0;
    }
}

// The name is compared without regard to case and the first match wins. The pointer leads into
// GeneralExe.FileAgg, so it must not be kept longer than that table's records.
const ClassGeneralExeFileAgg* TPersonalizzazione::FindGeneralExeFileAgg(const AnsiString& Nome) const {
    for (int i = 0; i < GeneralExe.FileAgg.Count(); ++i)
        if (SameText(GeneralExe.FileAgg[i].Nome, Nome))
            return &GeneralExe.FileAgg[i];
    return nullptr;
}

// An unknown name gives false before anything is unpacked. Buffer is passed on without a capacity,
// so the caller must make it large enough for the unpacked file.
bool TPersonalizzazione::UnpackGeneralExeFileAggToBuffer(TUnZip* UnZip, const AnsiString& Nome, void* Buffer,
                                                         bool* Pause, bool* Cancel) {
    const ClassGeneralExeFileAgg* File = FindGeneralExeFileAgg(Nome);
    return File && UnpackZippedFileToBuffer(UnZip, File->Offset, File->Size, Buffer, Pause, Cancel);
}

bool TPersonalizzazione::UnpackGeneralExeFileAggToStream(TUnZip* UnZip, const AnsiString& Nome,
                                                         TStream* Destination, bool* Pause, bool* Cancel) {
    const ClassGeneralExeFileAgg* File = FindGeneralExeFileAgg(Nome);
    return File && UnpackZippedFileToStream(UnZip, File->Offset, File->Size, Destination, Pause, Cancel);
}

bool TPersonalizzazione::UnpackGeneralExeFileAggToFile(TUnZip* UnZip, const AnsiString& Nome,
                                                       const AnsiString& Folder, bool* Pause, bool* Cancel) {
    const ClassGeneralExeFileAgg* File = FindGeneralExeFileAgg(Nome);
    return File && UnpackZippedFileToFile(UnZip, File->Offset, File->Size, Folder, Pause, Cancel);
}
