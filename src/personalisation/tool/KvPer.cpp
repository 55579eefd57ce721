// kv-per: builds a personalisation file from its sources, and prints one as JSON.
//   kv-per build SRCDIR SET OUT   imports set SET from SRCDIR and writes OUT with its trailer
//   kv-per dump FILE              prints FILE as one JSON object
#include "personalisation/PersJson.h"
#include "personalisation/PersSources.h"
#include "personalisation/Personalizzazione.h"
#include "rtl/Cp1252.h"
#include "rtl/FileUtils.h"

#include <iostream>
#include <string>

namespace {

int Fail(const AnsiString& Message) {
    std::cerr << "kv-per: " << Cp1252ToUtf8(Message) << "\n";
    return 1;
}

int Build(const AnsiString& SourceDir, const AnsiString& Set, const AnsiString& Out) {
    TPersonalizzazione Pers;
    if (const AnsiString Message = ImportPersonalizzazione(Pers, SourceDir, Set); !Message.empty())
        return Fail(Message);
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
