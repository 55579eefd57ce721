// kv-per: builds a personalisation file from its sources, and prints one as JSON.
//   kv-per build SRCDIR SET OUT   imports set SET from SRCDIR and writes OUT with its trailer
//   kv-per dump FILE              prints FILE as one JSON object
#include "personalisation/PersJson.h"
#include "personalisation/Personalizzazione.h"
#include "rtl/Cp1252.h"
#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"
#include "rtl/IniFile.h"
#include "rtl/SysUtils.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

const char* const MainIni = "personalizzazione.ini";

int Fail(const AnsiString& Message) {
    std::cerr << "kv-per: " << Cp1252ToUtf8(Message) << "\n";
    return 1;
}

// The set's value in section "Sets" gives the header: kind, name and version, separated by commas.
bool ReadHeader(TPersonalizzazione& Pers, const AnsiString& IniPath, const AnsiString& Set) {
    const AnsiString Value = TIniFile(IniPath).ReadString("Sets", Set, "");
    const size_t First = Value.find(',');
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

int Build(const AnsiString& SourceDir, const AnsiString& Set, const AnsiString& Out) {
    const AnsiString Source = IncludeTrailingPathDelimiter(SourceDir);
    const AnsiString IniPath = Source + MainIni;
    TPersonalizzazione Pers;
    if (const AnsiString Message = Pers.InitMatriciFromIniFile(IniPath, Set); !Message.empty())
        return Fail(Message);
    if (!ReadHeader(Pers, IniPath, Set))
        return Fail("[Sets] " + Set + " must read: kind, name, version");
    try {
        const AnsiString Report = Pers.InitColoriMarchiFromIniPath(Source + "colori") +
                                  Pers.InitLoghiMarchiFromGifPath(Source + "loghi") +
                                  Pers.InitImmProdottiFromBmpPath(Source + "prodotti", 0) +
                                  Pers.InitImmProdottiFromBmpPath(Source + "prodotti2", 1);
        if (Report.find(" NON OK") != AnsiString::npos)
            return Fail("missing sources:\n" + Report);
    } catch (const Exception& E) {
        return Fail(E.Message);
    }
    if (!Pers.WritePersonalizzazioneToFile(Out, rwEverything))
        return Fail("cannot write " + Out);
    return 0;
}

int Dump(const AnsiString& File) {
    TPersonalizzazione Pers;
    if (!Pers.ReadPersonalizzazioneFromFile(File, rwEverything))
        return Fail("cannot read " + File);
    std::cout << PersonalizzazioneToJson(Pers);
    return 0;
}

} // namespace

int main(int Argc, char** Argv) {
    const std::string Command = Argc > 1 ? Argv[1] : "";
    if (Command == "build" && Argc == 5)
        return Build(FromSystemFileName(Argv[2]), Utf8ToCp1252(Argv[3]), FromSystemFileName(Argv[4]));
    if (Command == "dump" && Argc == 3)
        return Dump(FromSystemFileName(Argv[2]));
    std::cerr << "usage: kv-per build SRCDIR SET OUT\n       kv-per dump FILE\n";
    return 2;
}
