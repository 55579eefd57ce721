#include "setup/LocalisedFile.h"

#include "personalisation/Personalizzazione.h"
#include "platform/ProgramFolder.h"
#include "rtl/SysUtils.h"
#include "utilfunctions/FolderUtils.h"

AnsiString SelectedProductFile(const TPersonalizzazione& Pers) {
    return IncludeTrailingPathDelimiter(FromSystemFileName(platform::ProgramFolder())) + Pers.GetCDFile();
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
