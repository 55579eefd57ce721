// Setup as a technician runs it: its main function on real Setup files (the build's own, and ones made for a
// case with mksetup around the real `setup` program), each run in a process of its own with a home of its
// own, its windows answered as a technician answers them. The installed Kestrovane is then started as a
// program.
#include "setup/SetupMain.h"

#include "controls/ColorBitBtn.h"
#include "framework/ComCtrls.h"
#include "framework/StdCtrls.h"
#include "personalisation/ProgramSettingsKey.h"
#include "platform/ChildProcess.h"
#include "platform/Registry.h"
#include "programming/FirmwareFixture.h"
#include "rtl/FileUtils.h"
#include "setup/FrmInstall.h"
#include "setup/InstallEngine.h"
#include "setup/PaesiLingueProdotti.h"
#include "setup/SetupFile.h"
#include "setup/SetupTestSupport.h"
#include "sim/KvSimProcess.h"
#include "support/GuiHarness.h"
#include "support/TempDir.h"
#include "utilfunctions/FrmMessage.h"
#include "utilfunctions/Version.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <thread>

#include <csignal>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using namespace setuptest;

const std::string OwnSetup = KV_BINARY_DIR "/bin/Setup";
// The build's Setup made with VENDOR naming the folder of fixture kernels.
const std::string VendorSetup = KV_BINARY_DIR "/tests/setup/VendorSetup";
const std::string VendorFolder = KV_SOURCE_DIR "/tests/fixtures/setup/vendor/";

// What the technician saw.
struct Seen {
    std::vector<AnsiString> Messages;
    std::vector<AnsiString> Forms;
    AnsiString End;
    // The names a task bar gave the windows.
    std::set<std::string> IconNames;
};

// How the technician answers what a plain installation does not ask.
struct Answers {
    // Press Cancel once the installation runs, and choose Exit in the exit dialog.
    bool Abort = false;
    // Close the country and language window instead of waiting for its welcome page to give way.
    bool CloseChoice = false;
};

// Answers Setup's windows from a thread of its own that hands each look at the top modal window to the GUI
// thread: messages are read and confirmed, the welcome page clicked, the folder and confirmation pages
// accepted, the end page read and closed.
class Technician {
public:
    explicit Technician(Answers With = {}) : FWith(With), FThread([this] { Watch(); }) {}
    ~Technician() {
        FStop = true;
        FThread.join();
    }
    Technician(const Technician&) = delete;
    Technician& operator=(const Technician&) = delete;

    Seen What;

private:
    void Watch() {
        while (!FStop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (QCoreApplication* App = QCoreApplication::instance())
                QMetaObject::invokeMethod(App, [this] { Look(); });
        }
    }
    static TCustomForm* TopModal() {
        QWidget* Modal = QApplication::activeModalWidget();
        for (int i = Screen && Modal ? Screen->FormCount() - 1 : -1; i >= 0; --i)
            if (Screen->Forms(i)->Widget() == Modal)
                return Screen->Forms(i);
        return nullptr;
    }
    void Look() {
        // A window already answered is on its way out.
        TCustomForm* Form = TopModal();
        if (!Form || Form->ModalResult() != mrNone)
            return;
        const AnsiString Class = Form->ClassName();
        What.IconNames.insert(Form->Widget()->windowIconText().toStdString());
        if (What.Forms.empty() || What.Forms.back() != Class)
            What.Forms.push_back(Class);
        if (auto* Message = dynamic_cast<TfrmMessage*>(Form)) {
            What.Messages.push_back(Message->MessageLabel->Caption());
            kvtest::Click(Message->cmdOk);
        } else if (auto* Install = dynamic_cast<TfrmInstall*>(Form)) {
            Answer(Install);
        } else if (Class == "TfrmExit") {
            kvtest::Click(Form, "cmdExit");
        } else if (auto* Choice = dynamic_cast<TfrmPaesiLingueProdotti*>(Form)) {
            if (FWith.CloseChoice)
                kvtest::ClickCloseBox(Choice);
            else if (Choice->PageControl->ActivePage() == Choice->TabWellcome)
                kvtest::Click(Choice->WellcomeLogo);
        }
    }
    void Answer(TfrmInstall* Form) {
        TTabSheet* Page = Form->PageControl->ActivePage();
        if (Page == Form->TabDir)
            kvtest::Click(Form->cmdDirOK);
        else if (Page == Form->TabConfirm) {
            if (FWith.Abort)
                PressCancelAsTheFirstMemberIsWritten(Form);
            kvtest::Click(Form->cmdConfirmNEXT);
        } else if (Page == Form->TabEnd) {
            What.End = Form->EndLabel->Caption();
            kvtest::Click(Form->cmdEndOK);
        }
    }

    // The press reaches the window while the installation still runs, however busy the machine: an Exit
    // chosen as the last member is written would come too late for the extraction.
    void PressCancelAsTheFirstMemberIsWritten(TfrmInstall* Form) {
        Form->Engine().Zip().OnFilePercentDone = [this, Form](TObject*, int) {
            if (!FWith.Abort || !Form->Engine().Installing())
                return;
            FWith.Abort = false;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [Form] { kvtest::Click(Form->cmdInstallCANCEL); },
                Qt::QueuedConnection);
        };
    }

    Answers FWith;
    // Installing runs while its window is up: the windows answered here are the test's own however long.
    kvtest::ExpectModal FOwnWindows{[](TCustomForm* Form) {
        return dynamic_cast<TfrmMessage*>(Form) || dynamic_cast<TfrmInstall*>(Form) ||
               Form->ClassName() == "TfrmExit" || dynamic_cast<TfrmPaesiLingueProdotti*>(Form);
    }};
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

// A home of its own, with the settings store in it.
struct Home {
    kvtest::TempDir Folder;
    kvtest::PrivateHome Private{Folder.Root()};
    kvtest::ScopedEnv Store{"KESTROVANE_REGISTRY", Folder.Path("registry.reg")};

    std::string Data(const std::string& Name) const { return Folder.Path("home/data/") + Name; }
    bool TemporaryFolderLeft() const {
        for (const auto& Entry : fs::directory_iterator(Folder.Path("tmp")))
            if (Entry.path().filename().string().starts_with("PersTemp"))
                return true;
        return false;
    }
};

// A small Setup of the test sources around a stand-in program, for the cases that need no real one: two
// language folders and a neutral one, in parts of 64 KiB; PerLingua installs by language and writes the
// brand, country and language into the settings store.
std::string SmallSetup(const Home& At, bool PerLingua) {
    WriteFile(At.Folder.Path("program"), "program image");
    WriteFile(At.Folder.Path("payload/Kestrovane"), RandomBytes(200000, 4));
    WriteFile(At.Folder.Path("payload/IT/leggimi.txt"), "leggimi");
    WriteFile(At.Folder.Path("payload/FR/lisezmoi.txt"), "lisezmoi");
    const std::string Sources = CopySources(At.Folder.Root());
    if (PerLingua) {
        std::string Ini = ReadFile(Sources + "/setup.ini");
        Ini.replace(Ini.find("PerLingua=0"), 11, "PerLingua=1");
        Ini += "\r\n[Registro]\r\nChiave=Software\\Tavrosyn\\Setup\r\nValoreMarchio=Marchio\r\n"
               "ValorePaese=Paese\r\nValoreLingua=Lingua\r\n";
        WriteFile(Sources + "/setup.ini", Ini);
    }
    const std::string Setup = At.Folder.Path("Setup");
    return MakeSetup(At.Folder.Path("program"), At.Folder.Path("payload"), "64k", Sources, Setup) == 0 ? Setup
                                                                                                       : "";
}

int RunSetup(const std::string& File, std::vector<std::string> Args, Technician& Person) {
    Args.insert(Args.begin(), "setup");
    std::vector<char*> Argv;
    for (std::string& Arg : Args)
        Argv.push_back(Arg.data());
    Argv.push_back(nullptr);
    const int ExitCode = SetupMain(int(Args.size()), Argv.data(), FromSystemFileName(File));
    std::cerr << "seen:";
    for (const AnsiString& Form : Person.What.Forms)
        std::cerr << " " << Form;
    for (const AnsiString& Message : Person.What.Messages)
        std::cerr << " [" << Message << "]";
    std::cerr << " end " << Person.What.End << ", exit code " << ExitCode << "\n";
    return ExitCode;
}

bool Same(const std::string& A, const std::string& B) {
    return fs::exists(A) && ReadFile(A) == ReadFile(B);
}

bool DesktopFileValid(const std::string& Path) {
    const pid_t Process = platform::StartProcess({"desktop-file-validate", Path}, "");
    const bool Valid = fs::exists(Path) && Process >= 0 && platform::WaitForProcess(Process) == 0;
    if (!Valid)
        std::cerr << Path << " is missing or not valid\n";
    return Valid;
}

// The child's exit code; -1, with the child killed, when it has not ended in time (a window waits for
// someone).
int WaitAtMost(pid_t Child, std::chrono::seconds Limit) {
    const auto Deadline = std::chrono::steady_clock::now() + Limit;
    int Status = 0;
    while (::waitpid(Child, &Status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > Deadline) {
            ::kill(Child, SIGKILL);
            ::waitpid(Child, &Status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

// The installed program, started unattended on an instrument that kv-sim plays on COM90 with the maker's
// kernel: it programs it with the kernel of its folder and ends with 0 only after reading its full.per with
// the brand that Setup recorded (a brand choice would wait for an answer).
bool InstalledKestrovaneProgramsAnInstrument(const Home& At, const std::string& Folder) {
    const kvtest::Bytes Data = kvtest::SeededBytes(700, 6);
    kvtest::WriteFile(At.Folder.Path("yq.pro"), kvtest::FirmwareBytes({{"YQ-2189-02", Data}}));
    const std::string Flash = At.Folder.Path("flash.bin");
    kvsim::KvSimProcess Sim(
        {"--port", "COM90", "--kernel", VendorFolder + "ZELB5183.dll", "--flash", Flash, "device", "typed"});
    const pid_t Kestrovane = platform::StartProcess(
        {Folder + "kestrovane", "-COM90", "-PROGRAM", "-CLOSE", At.Folder.Path("yq.pro")}, "");
    const int ExitCode = Kestrovane >= 0 ? WaitAtMost(Kestrovane, std::chrono::seconds(60)) : -1;
    Sim.Stop();
    const std::string Read = ReadFile(Flash);
    const kvtest::Bytes Written(Read.begin(), Read.end());
    const bool Programmed =
        Written.size() >= Data.size() && std::equal(Data.begin(), Data.end(), Written.begin());
    std::cerr << "installed kestrovane: exit code " << ExitCode << ", programmed " << Programmed << "\n";
    return ExitCode == 0 && Programmed;
}

// The shipped Setup record names no registry key: the one value in the store is the brand that the installed
// Kestrovane starts with.
bool OnlyTheBrandRecorded(const Home& At) {
    std::ifstream Store(At.Folder.Path("registry.reg"));
    std::vector<std::string> Values;
    for (std::string Line; std::getline(Store, Line);)
        if (Line.starts_with("\""))
            Values.push_back(Line.substr(0, Line.find_last_not_of('\r') + 1));
    TRegistry Registry;
    Registry.SetRootKey(HKEY_LOCAL_MACHINE);
    const bool Brand =
        Registry.OpenKeyReadOnly(ProgramSettingsKey) && Registry.ReadString("Brand") == "Tavrosyn";
    return Brand && Values.size() == 1;
}

// The entry names Kestrovane's icon, which is in the user's icon theme in both its sizes.
bool ShowsKestrovanesIcon(const Home& At, const std::string& Entry) {
    bool Installed = true;
    for (const char* Size : {"48", "256"})
        Installed = Installed &&
                    Same(At.Data("icons/hicolor/" + std::string(Size) + "x" + Size + "/apps/kestrovane.png"),
                         KV_SOURCE_DIR "/data/setup/icon/kestrovane-" + std::string(Size) + ".png");
    const bool Named = ReadFile(Entry).find("\nIcon=kestrovane\n") != std::string::npos;
    if (!Installed || !Named)
        std::cerr << Entry << ": icon installed " << Installed << ", named " << Named << "\n";
    return Installed && Named;
}

// The file type: a shared-mime-info package for *.pro, and a valid entry of the program as its default.
bool ProFilesOpenWith(const Home& At, const std::string& Program) {
    bool Typed = false;
    for (const auto& Entry : fs::directory_iterator(At.Data("mime/packages")))
        Typed = Typed || ReadFile(Entry.path()).find("<glob pattern=\"*.pro\"/>") != std::string::npos;
    const std::string MimeApps = ReadFile(At.Folder.Path("home/config/mimeapps.list"));
    const std::string Default = "\napplication/x-kestrovane-pro=";
    const size_t Start = MimeApps.find(Default);
    if (!Typed || Start == std::string::npos)
        return false;
    const size_t Name = Start + Default.size();
    const std::string Handler =
        At.Data("applications/" + MimeApps.substr(Name, MimeApps.find('\n', Name) - Name));
    return DesktopFileValid(Handler) && ReadFile(Handler).find(Program) != std::string::npos &&
           ShowsKestrovanesIcon(At, Handler);
}

TEST(SetupProgram, OwnSetupInstallsKestrovaneWhichThenProgramsAnInstrument) {
    kvtest::ExpectInOwnProcess(
        [] {
            Home At;
            Technician Person;
            const int ExitCode = RunSetup(OwnSetup, {}, Person);
            const std::string Folder = At.Data("kestrovane/Tavrosyn/Kestrovane/");
            const std::string Menu = At.Data("applications/Tavrosyn/Kestrovane/Kestrovane.desktop");
            const std::string Desktop = At.Folder.Path("home/Desktop/Kestrovane.desktop");
            const bool Installed = ExitCode == 0 && Person.What.End == "OK" && Person.What.Messages.empty() &&
                                   Same(Folder + "kestrovane", KV_BINARY_DIR "/bin/kestrovane") &&
                                   Same(Folder + "full.per", KV_BINARY_DIR "/bin/full.per") &&
                                   !At.TemporaryFolderLeft();
            const bool Linked = DesktopFileValid(Desktop) && DesktopFileValid(Menu) &&
                                ShowsKestrovanesIcon(At, Desktop) && ShowsKestrovanesIcon(At, Menu);
            const bool Typed = ProFilesOpenWith(At, Folder + "kestrovane");
            const bool OnlyBrand = OnlyTheBrandRecorded(At);
            std::cerr << "installed " << Installed << ", linked " << Linked << ", typed " << Typed
                      << ", only the brand recorded " << OnlyBrand << "\n";
            // This Setup carries no kernel: the technician puts the maker's into the folder.
            fs::copy_file(VendorFolder + "ZELB5183.dll", Folder + "ZELB5183.dll");
            return Installed && Linked && Typed && OnlyBrand &&
                   InstalledKestrovaneProgramsAnInstrument(At, Folder);
        },
        false);
}

TEST(SetupProgram, VendorSetupInstallsTheMakersFilesWithWhichKestrovaneProgramsAnInstrument) {
    kvtest::ExpectInOwnProcess(
        [] {
            Home At;
            Technician Person;
            const int ExitCode = RunSetup(VendorSetup, {}, Person);
            const std::string Folder = At.Data("kestrovane/Tavrosyn/Kestrovane/");
            bool Carried = ExitCode == 0 && Person.What.End == "OK" &&
                           Same(Folder + "kestrovane", KV_BINARY_DIR "/bin/kestrovane") &&
                           Same(Folder + "full.per", KV_BINARY_DIR "/bin/full.per");
            for (const auto& Entry : fs::directory_iterator(VendorFolder))
                Carried = Carried && Same(Folder + Entry.path().filename().string(), Entry.path());
            std::cerr << "carried " << Carried << "\n";
            return Carried && OnlyTheBrandRecorded(At) && InstalledKestrovaneProgramsAnInstrument(At, Folder);
        },
        false);
}

// Setup's title and Kestrovane's captions show one version.
TEST(SetupProgram, OwnSetupCarriesKestrovanesVersion) {
    TPersonalizzazione Pers;
    ASSERT_TRUE(ReadSetupFile(Pers, FromSystemFileName(OwnSetup)));
    EXPECT_EQ(VersioneTitolo(Pers.Versione), GetExeVersion());
}

// Setup files that are not valid: the message, nothing else, and the exit code 0.
TEST(SetupProgram, DamagedSetupFileSaysSoAndEndsWithZero) {
    const struct {
        const char* Name;
        std::function<void(std::string& Bytes)> Damage;
    } Cases[] = {
        {"trailer pointing past the end",
         [](std::string& B) {
             B.replace(B.size() - 4, 4, "\x7f\xff\xff\xff");
         }},
        {"trailer pointing into the program",
         [](std::string& B) {
             B.replace(B.size() - 4, 4, std::string("\0\0\0\x10", 4));
         }},
        {"stream cut short",
         [](std::string& B) {
             B.erase(B.size() - 5000, 4996);
         }},
        {"no trailer at all",
         [](std::string& B) {
             B.resize(3);
         }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        kvtest::ExpectInOwnProcess(
            [&C] {
                Home At;
                std::string Bytes = ReadFile(SmallSetup(At, false));
                C.Damage(Bytes);
                WriteFile(At.Folder.Path("Setup"), Bytes);
                Technician Person;
                const int ExitCode = RunSetup(At.Folder.Path("Setup"), {}, Person);
                return ExitCode == 0 && Person.What.Forms == std::vector<AnsiString>{"TfrmMessage"} &&
                       Person.What.Messages == std::vector<AnsiString>{SourceNotValidMessage};
            },
            false);
    }
}

TEST(SetupProgram, DamagedArchivePartEndsOnNotOkWithTheMessage) {
    kvtest::ExpectInOwnProcess(
        [] {
            Home At;
            const std::string Setup = SmallSetup(At, false);
            TPersonalizzazione Layout;
            if (!ReadSetupFile(Layout, FromSystemFileName(Setup)))
                return false;
            std::string Bytes = ReadFile(Setup);
            Bytes.replace(Layout.Setup.ZipPack[0].Offset + 30000, 2000, RandomBytes(2000, 17));
            WriteFile(At.Folder.Path("Setup"), Bytes);
            Technician Person;
            const int ExitCode = RunSetup(At.Folder.Path("Setup"), {}, Person);
            return ExitCode == 0 && Person.What.End == "NOT OK" &&
                   Person.What.Messages == std::vector<AnsiString>{CompleteFailedMessage};
        },
        false);
}

TEST(SetupProgram, ExitDuringTheInstallationEndsOnNotOkAndRemovesTheTemporaryFolder) {
    kvtest::ExpectInOwnProcess(
        [] {
            Home At;
            Technician Person({.Abort = true});
            const int ExitCode = RunSetup(OwnSetup, {}, Person);
            const bool Asked = std::find(Person.What.Forms.begin(), Person.What.Forms.end(), "TfrmExit") !=
                               Person.What.Forms.end();
            // The task bar names each of its windows (the installation, the exit question) after Setup.
            const bool NamedSetup = Person.What.IconNames == std::set<std::string>{"Setup"};
            return ExitCode == 0 && Asked && Person.What.End == "NOT OK" && Person.What.Messages.empty() &&
                   !At.TemporaryFolderLeft() && NamedSetup;
        },
        false);
}

// -P and -L select country and language before Setup settles them: both given, in that order, no choice is
// asked and the installation is by that language; the wrong order or a lower-case option leaves the choice
// to the window, whose closing installs nothing.
TEST(SetupProgram, CountryAndLanguageOptions) {
    const struct {
        std::vector<std::string> Args;
        bool Installs;
    } Cases[] = {
        {{"-PIT", "-LIT"}, true},
        {{"-LIT", "-PIT"}, false},
        {{"-pIT", "-LIT"}, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Args[0] + " " + C.Args[1]);
        kvtest::ExpectInOwnProcess(
            [&C] {
                Home At;
                Technician Person({.CloseChoice = true});
                const int ExitCode = RunSetup(SmallSetup(At, true), C.Args, Person);
                const bool Asked = Person.What.Forms.front() == "TfrmPaesiLingueProdotti";
                const std::string Folder = At.Data("kestrovane/Tavrosyn/Kestrovane/");
                if (!C.Installs)
                    return ExitCode == 0 && Asked && Person.What.End.empty() && !fs::exists(Folder);
                TRegistry Registry;
                Registry.SetRootKey(HKEY_CURRENT_USER);
                const bool Recorded = Registry.OpenKeyReadOnly("Software\\Tavrosyn\\Setup") &&
                                      Registry.ReadString("Paese") == "IT" &&
                                      Registry.ReadString("Lingua") == "IT" &&
                                      Registry.ReadString("Marchio") == "Tavrosyn";
                return ExitCode == 0 && !Asked && Person.What.End == "OK" && Recorded &&
                       fs::exists(Folder + "IT/leggimi.txt") && !fs::exists(Folder + "FR") &&
                       fs::exists(Folder + "Kestrovane");
            },
            false);
    }
}

} // namespace
