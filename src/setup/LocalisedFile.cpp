#include "setup/LocalisedFile.h"

#include "personalisation/Personalizzazione.h"
#include "platform/ProgramFolder.h"
#include "rtl/SysUtils.h"
#include "utilfunctions/FolderUtils.h"

#include <algorithm>

AnsiString SelectedProductFile(const TPersonalizzazione& Pers) {
    // The data separates folders with "\"; the technician reads the path as this system writes it.
    AnsiString Name = Pers.GetCDFile();
    std::replace(Name.begin(), Name.end(), '\\', PathDelim);
    return IncludeTrailingPathDelimiter(FromSystemFileName(platform::ProgramFolder())) + Name;
}

AnsiString ResolveForChoice(const TPersonalizzazione& Pers, const AnsiString& File) {
    AnsiString Template = File;
    return ResolveLocalisedFile(Template, Pers.PaeseSel ? Pers.PaeseSel->Codice : AnsiString(),
                                Pers.LinguaSel ? Pers.LinguaSel->Codice : AnsiString());
}

bool OpenChosenFile(const TPersonalizzazione& Pers, TUnZip* UnZip, const AnsiString& Found, unsigned Member) {
    // A member of an archive is opened from a private copy that lasts as long as the call: wait for it.
    const bool Archive = UpperCase(ExtractFileExt(Found)) == ".ZIP";
    return Pers.OpenFileWithApplicazioneCD(UnZip, Member, Found, Archive);
}
