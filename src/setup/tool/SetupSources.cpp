/*
 * Reads setup.ini into the Setup record and reports the first problem as text. The numbered
 * sections are read from 1 until one has no Nome: shortcuts go into the record, extra files into
 * the caller's list, to be packed and given their offsets later. On a failure the record and the
 * list keep what was read so far.
 */
#include "setup/tool/SetupSources.h"

#include "rtl/FileUtils.h"
#include "rtl/IniFile.h"
#include "rtl/SysUtils.h"

AnsiString ReadSetupSources(TPersonalizzazione& Pers, const AnsiString& SourceDir,
                            std::vector<TExtraSource>& Extras) {
    const AnsiString Source = IncludeTrailingPathDelimiter(SourceDir);
    const AnsiString IniPath = Source + "setup.ini";
    if (!FileExists(IniPath))
        return IniPath + " is missing";
    const TIniFile Ini(IniPath);
    Pers.Setup.Nome = Ini.ReadString("Setup", "Nome", "");
    // A missing key is no error: it reads as an empty text or as false.
    Pers.Setup.PerLingua = Ini.ReadBool("Setup", "PerLingua", false);
    Pers.Setup.Registro = {
        Ini.ReadString("Registro", "Chiave", ""), Ini.ReadString("Registro", "ValoreMarchio", ""),
        Ini.ReadString("Registro", "ValorePaese", ""), Ini.ReadString("Registro", "ValoreLingua", "")};
    for (int n = 1;; ++n) {
        const AnsiString Section = "Collegamento" + IntToStr(n);
        const AnsiString Nome = Ini.ReadString(Section, "Nome", "");
        // With sections 1, 2 and 4 the loop stops at 3, and section 4 is not read.
        if (Nome.empty())
            break;
        if (!Pers.Setup.Collegamenti.Add(
                {Nome, Ini.ReadString(Section, "Estensione", ""), Ini.ReadBool(Section, "Desktop", false),
                 Ini.ReadBool(Section, "Programmi", false), Ini.ReadBool(Section, "Run", false),
                 Ini.ReadBool(Section, "Apri", false), Ini.ReadBool(Section, "IsFileAgg", false)}))
            return "too many shortcut records";
    }
    for (int n = 1;; ++n) {
        const AnsiString Section = "FileAgg" + IntToStr(n);
        const AnsiString Nome = Ini.ReadString(Section, "Nome", "");
        if (Nome.empty())
            break;
        const AnsiString File = Source + Ini.ReadString(Section, "File", "");
        if (!FileExists(File))
            return "[" + Section + "] File: " + File + " is missing";
        // Extras is added to and not emptied first; its order is that of the section numbers.
        Extras.push_back({Nome, File});
    }
    return "";
}
