// INI settings: which file is opened, when, and what a failure leaves behind.
#include "controls/GaIniSettings.h"
#include "controls/GaLibrary.h"
#include "rtl/FileUtils.h"
#include "support/PrivateProgramFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(GaIniSettingsTest, AutoHandleActsOnlyWhenAsked) {
    TIniSettings Ini;
    Ini.SetFileName("kv-gaini-auto.ini");
    Ini.SetSection("S");
    int Calls = 0;
    Ini.OnHandleIniEvent = [&Calls](TIniFile*, bool) {
        ++Calls;
    };
    // Automatic handling is off until it is switched on, so this call returns without reaching the
    // handler, although file name and section are set.
    Ini.AutoHandle(true);
    EXPECT_EQ(Calls, 0);
    Ini.SetAutoLoadSave(true);
    Ini.AutoHandle(true);
    EXPECT_EQ(Calls, 1);
}

TEST(GaIniSettingsTest, TheProgramFolderHoldsTheFileWhateverFolderItsNameGives) {
    kvtest::TempDir Dir;
    kvtest::PrivateProgramFolder ProgramFolder;
    TIniSettings Ini;
    // The name mixes both kinds of path separator. Everything up to the last one is dropped, and
    // only kv-gaini-appdir.ini is joined to the program folder.
    Ini.SetFileName(Dir.Root() + "/sub\\kv-gaini-appdir.ini");
    Ini.SetSection("Counter");
    AnsiString Opened;
    Ini.OnHandleIniEvent = [&Opened](TIniFile* File, bool Read) {
        Opened = File->FileName();
        if (!Read)
            File->WriteInteger("Counter", "h", 7);
    };
    // False asks for a save. The handler does the writing itself, through the file object that
    // Handle opens and passes to it.
    Ini.Handle(false);
    const AnsiString Expected = AppPath() + "kv-gaini-appdir.ini";
    EXPECT_EQ(Opened, Expected);
    EXPECT_TRUE(FileExists(Expected));
    // A second file object reads the value back, which shows that the 7 had reached the disk by
    // the time Handle returned.
    EXPECT_EQ(TIniFile(Expected).ReadInteger("Counter", "h", 0), 7);

    // Without UseAppDir the name is taken as it is.
    Ini.SetUseAppDir(false);
    Ini.SetFileName(Dir.Path("own.ini"));
    Ini.Handle(false);
    EXPECT_TRUE(FileExists(Dir.Path("own.ini")));
}

TEST(GaIniSettingsTest, FailuresAreRecordedNotRaised) {
    const struct {
        const char* File;
        const char* Section;
        const char* Error;
    } Cases[] = {
        {"", "S", "Invalid FileName"}, {"a.ini", "", "Invalid SectionName"}, {"", "", "Invalid SectionName"}};
    // The last case leaves both names empty and expects the section error, so the section is
    // checked before the file name. In each case the handler must stay uncalled.
    for (const auto& C : Cases) {
        TIniSettings Ini;
        Ini.SetFileName(C.File);
        Ini.SetSection(C.Section);
        bool Called = false;
        Ini.OnHandleIniEvent = [&Called](TIniFile*, bool) {
            Called = true;
        };
        Ini.Handle(true);
        EXPECT_FALSE(Called);
        EXPECT_TRUE(Ini.Error());
        EXPECT_EQ(Ini.ErrorText(), C.Error);
    }

    // A file that cannot be written: the handler's failure stays inside.
    TIniSettings Ini;
    Ini.SetUseAppDir(false);
    // Folders cannot be created under /proc, so the write fails whatever rights the test runs
    // with.
    Ini.SetFileName("/proc/kv-not-writable/x.ini");
    Ini.SetSection("S");
    Ini.OnHandleIniEvent = [](TIniFile* File, bool) {
        File->WriteInteger("S", "h", 1);
    };
    // The error raised inside the handler ends up in Error and ErrorText, so a caller has to check
    // these after Handle returns.
    EXPECT_NO_THROW(Ini.Handle(false));
    EXPECT_TRUE(Ini.Error());
    EXPECT_NE(Ini.ErrorText().find("Unable to write"), AnsiString::npos);
    Ini.Handle(true); // a missing file reads as empty
}

} // namespace
