/*
 * Stands in for the main window during a programming run and keeps a record of what the run asked
 * it to show. LoadFirmware walks the sections of a firmware file and fills the tables inherited
 * from the host. The dialog methods log their arguments, then answer from fields the test has set
 * or from callbacks that play the operator. The firmware and kernel files stay open between calls,
 * and the destructor closes them with the port.
 */
#include "programming/TestHost.h"

#include "rtl/Strings.h"

#include <cstring>
#include <stdexcept>

namespace kvtest {

namespace {

std::uint32_t BigEndian32(const unsigned char* p) {
    // The casts come before the shifts, so a top byte of 0x80 or more does not land in the sign
    // bit of an int. Bytes 00 01 00 02 give 65538.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

AnsiString Field(const unsigned char* p, std::size_t size) {
    std::size_t n = 0;
    while (n < size && p[n])
        ++n;
    return AnsiString(reinterpret_cast<const char*>(p), n);
}

AnsiString TrimBlanks(const AnsiString& text) {
    // The length 5 is needed because the set begins with a zero byte; without it the string would
    // end there and be empty.
    const auto first = text.find_first_not_of(std::string("\0 \t\r\n", 5));
    if (first == AnsiString::npos)
        return "";
    return text.substr(first, text.find_last_not_of(std::string("\0 \t\r\n", 5)) - first + 1);
}

} // namespace

TestHost::TestHost() : Port(std::make_unique<TSerialPort>(nullptr)) {
    Comm = Port.get();
}

TestHost::~TestHost() {
    Port->Close();
    CloseKernelFile();
    if (ProFile)
        std::fclose(ProFile);
}

void TestHost::LoadFirmware(const std::string& path) {
    if (ProFile)
        std::fclose(ProFile);
    ProFile = std::fopen(path.c_str(), "rb");
    if (!ProFile)
        throw std::runtime_error("cannot open " + path);
    std::fseek(ProFile, 0, SEEK_END);
    const long size = std::ftell(ProFile);
    long offset = 0;
    SectionCount = 0;
    while (offset < size && SectionCount < MaxSections) {
        unsigned char header[27];
        std::fseek(ProFile, offset, SEEK_SET);
        if (std::fread(header, 1, sizeof header, ProFile) != sizeof header || header[0] != 'B')
            throw std::runtime_error("not a firmware file: " + path);
        const int n = SectionCount++;
        SectionVersion[n] = Field(header + 16, 7);
        SectionOffset[n] = std::int32_t(offset);
        SectionLength[n] = std::int32_t(BigEndian32(header + 23));
        HeaderSize = header[1] == 'A' ? 32 : 27;
        if (n == 0)
            DeviceCode = TrimBlanks(Field(header + 2, 14));
        // The length excludes the header and two further bytes. With an 'A' header and a length of
        // 100, the next section starts 100 + 32 + 2 = 134 bytes on.
        offset += SectionLength[n] + HeaderSize + 2;
    }
    Section0Length = SectionLength[0];
    if (!ReadProData())
        throw std::runtime_error("cannot read " + path);
    std::fseek(ProFile, 27, SEEK_SET);
}

bool TestHost::ShowInstructions(const std::vector<TInstructionStep>& steps) {
    InstructionsShown.push_back(steps);
    if (OnInstructions)
        OnInstructions();
    return InstructionsOk;
}

void TestHost::ShowDevicePrompt(int page) {
    PromptPages.push_back(page);
    PromptOpen = true;
}

void TestHost::ShowDevicePromptModal(int page) {
    PromptPages.push_back(page);
    // Without a test playing the operator, the operator presses Ok.
    if (OnPromptPoll)
        OnPromptPoll();
    else
        PromptResult = dpOk;
}

std::uint8_t TestHost::DevicePromptResult() const {
    // The callback runs before the result is read, so an answer it sets is returned by this same
    // poll.
    if (OnPromptPoll)
        OnPromptPoll();
    return PromptResult;
}

bool TestHost::ChooseConnection(std::int8_t& selection) {
    selection = ConnectionSelection;
    return ConnectionConfirmed;
}

bool TestHost::ChooseFromList(TStringList* items, const AnsiString& title, int& index) {
    std::vector<std::string> lines;
    for (int i = 0; i < items->Count(); ++i)
        lines.push_back(items->Strings(i));
    ListsShown.push_back(lines);
    ListTitles.push_back(title);
    index = ListChoice;
    return ListConfirmed;
}

bool TestHost::OpenKernelFile(const AnsiString& name, bool report) {
    CloseKernelFile();
    // Recorded before the attempt, so a kernel that cannot be opened is listed too.
    KernelsOpened.push_back(name);
    KernelFile = std::fopen((KernelFolder + "/" + name).c_str(), "rb");
    if (!KernelFile) {
        if (report)
            ShowMessageCode(7);
        return false;
    }
    std::fseek(KernelFile, 0, SEEK_END);
    KernelSize = std::int32_t(std::ftell(KernelFile));
    std::fseek(KernelFile, 0, SEEK_SET);
    return true;
}

} // namespace kvtest
