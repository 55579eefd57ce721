/*
 * Installs the program's icon in two sizes, but only when the program itself is present in the
 * folder.
 */
#include "setup/KestrovaneIcon.h"

#include "framework/Resources.h"
#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"
#include "utilfunctions/ProgramIcon.h"

void InstallKestrovaneIcon(const AnsiString& Folder) {
    const AnsiString Program = Folder + "kestrovane";
    if (!FileExists(Program))
        return;
    for (int Size : {48, 256}) {
        // The try is inside the loop, so a failure at size 48 still lets 256 be attempted.
        try {
            TResourceStream Png("KESTROVANE-ICON-" + std::to_string(Size), "PNG");
            InstallProgramIcon(Program, Size,
                               std::string(reinterpret_cast<const char*>(Png.Memory()), size_t(Png.Size())));
        } catch (const Exception&) {
            // Without its icon the program's entries show the desktop's default one.
        }
    }
}
