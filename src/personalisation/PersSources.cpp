/*
 * Fills a personalisation object from a folder of source files. ImportPersonalizzazione loads the
 * set's tables from the ini file, then its header, then colours, logos and the two series of
 * product pictures. The first stage that fails ends the import with a message, and what the
 * earlier stages loaded stays in the object.
 */
#include "personalisation/PersSources.h"

#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"
#include "rtl/IniFile.h"
#include "rtl/SysUtils.h"

namespace {

const char* const MainIni = "personalizzazione.ini";

// Sets the three fields only after the whole line has passed its tests, so a bad line leaves them
// alone. Only two commas separate: "5, Name, 1,2" gives kind 5, name "Name" and version "1,2".
bool ReadHeader(TPersonalizzazione& Pers, const AnsiString& IniPath, const AnsiString& Set) {
    const AnsiString Value = TIniFile(IniPath).ReadString("Sets", Set, "");
    const size_t First = Value.find(',');
    // Without a first comma Second is npos as well, so the one test below covers both missing
    // commas.
    const size_t Second = First == AnsiString::npos ? First : Value.find(',', First + 1);
    int Tipo;
    if (Second == AnsiString::npos || !TryStrToInt(Trim(Value.substr(0, First)), Tipo) || Tipo < 0 ||
        Tipo > 255)
        return false;
    Pers.Tipo = static_cast<uint8_t>(Tipo);
    Pers.Nome = Trim(Value.substr(First + 1, Second - First - 1));
    Pers.Versione = Trim(Value.substr(Second + 1));
    return true;
}

} // namespace

AnsiString ImportPersonalizzazione(TPersonalizzazione& Pers, const AnsiString& SourceDir,
                                   const AnsiString& Set) {
    const AnsiString Source = IncludeTrailingPathDelimiter(SourceDir);
    const AnsiString IniPath = Source + MainIni;
    if (const AnsiString Message = Pers.InitMatriciFromIniFile(IniPath, Set); !Message.empty())
        return Message;
    if (!ReadHeader(Pers, IniPath, Set))
        return "[Sets] " + Set + " must read: kind, name, version";
    try {
        const AnsiString Report = Pers.InitColoriMarchiFromIniPath(Source + "colori") +
                                  Pers.InitLoghiMarchiFromGifPath(Source + "loghi") +
                                  Pers.InitImmProdottiFromBmpPath(Source + "prodotti", 0) +
                                  Pers.InitImmProdottiFromBmpPath(Source + "prodotti2", 1);
        // The loaders report in text, and " NON OK", in exactly this case, marks a failure. All
        // four are run before the test, so one message lists everything that is missing.
        if (Report.find(" NON OK") != AnsiString::npos)
            return "missing sources:\n" + Report;
    } catch (const Exception& E) {
        return E.Message;
    }
    return "";
}
