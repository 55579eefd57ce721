// Extracting from a ZIP archive that lies in a byte range of the file that was read.
#include "personalisation/Personalizzazione.h"

#include "platform/WorkFolder.h"
#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"
#include "ziparchive/UnZip.h"

namespace {

// Copies the range into a private work folder as an archive, lets Extract take what it needs from it, and
// removes the work folder again. False when the copy was cancelled or failed, or a member asked for did not
// come out (a wrong password, a damaged member); an archive that holds nothing extracts nothing and succeeds.
template <class TExtract>
bool WithArchive(TPersonalizzazione& Pers, TUnZip* UnZip, uint32_t Offset, uint32_t Size, bool* Pause,
                 bool* Cancel, TExtract Extract) {
    if (!UnZip)
        return false;
    try {
        const platform::WorkFolder Work("PersTemp-");
        const AnsiString Archive = FromSystemFileName(Work.Path()) + "PersTemp.tmp";
        if (!Pers.UnpackFileToFile(Offset, Size, Archive, Pause, Cancel))
            return false;
        UnZip->SetZipName(Archive);
        UnZip->ReadZip();
        const bool Complete = Extract(*UnZip);
        UnZip->SetZipName("");
        return Complete;
    } catch (const Exception&) {
        UnZip->SetZipName("");
        return false;
    }
}

} // namespace

bool TPersonalizzazione::UnpackZippedFileToBuffer(TUnZip* UnZip, uint32_t Offset, uint32_t Size, void* Buffer,
                                                  bool* Pause, bool* Cancel) {
    if (!Buffer)
        return false;
    return WithArchive(*this, UnZip, Offset, Size, Pause, Cancel, [Buffer](TUnZip& Zip) {
        auto* Block = static_cast<uint8_t*>(Buffer);
        return Zip.UnZipToBufferByIndex(Block, 0) == 1;
    });
}

bool TPersonalizzazione::UnpackZippedFileToStream(TUnZip* UnZip, uint32_t Offset, uint32_t Size,
                                                  TStream* Destination, bool* Pause, bool* Cancel) {
    if (!Destination)
        return false;
    return WithArchive(*this, UnZip, Offset, Size, Pause, Cancel,
                       [Destination](TUnZip& Zip) { return Zip.UnZipToStreamByIndex(Destination, 0) == 1; });
}

bool TPersonalizzazione::UnpackZippedFileToFile(TUnZip* UnZip, uint32_t Offset, uint32_t Size,
                                                const AnsiString& Folder, bool* Pause, bool* Cancel) {
    return WithArchive(*this, UnZip, Offset, Size, Pause, Cancel, [&Folder](TUnZip& Zip) {
        Zip.SetDestDir(Folder);
        Zip.FilesList()->Clear();
        Zip.FilesList()->Add("*.*");
        Zip.SetDoAll(true);
        return Zip.UnZip() == Zip.GetCount();
    });
}
