// The run: which instructions and which routine a device code gets.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"
#include "imaging/Delay.h"
#include "rtl/SysUtils.h"

#include <cstring>
#include <initializer_list>

namespace {

// The whole text must match, so codes that differ only in a hyphen or an underscore are different
// rows: "ZAQ-270" gets the boot records, "ZAQ_270" the gas bench routine.
bool IsOneOf(const AnsiString& code, std::initializer_list<const char*> codes) {
    for (const char* candidate : codes)
        if (code == candidate)
            return true;
    return false;
}

// Firmware of this version on stamps the tester's service data into the image.
bool CarriesServiceData(const AnsiString& version) {
    // The comparison is textual, not numeric, and orders versions correctly only while they keep
    // the same digit layout: "01.099" sorts below the limit, while "01.102" itself and "01.110"
    // pass. The trim comes first because a leading blank would sort below "0".
    return std::strcmp(Trim(version).c_str(), "01.102") >= 0;
}

} // namespace

// Both flags are cleared first because they carry the outcome back: Succeeded from the row that
// ran, FReported from SetMessageCode. When Dispatch answers false, after an unknown code or a
// cancelled dialog, no message is added here.
void ProgrammingProcedure::Execute() {
    Succeeded = false;
    FReported = false;
    // A routine that failed without telling the operator why (some run with report off) must not end the
    // run in silence.
    if (Dispatch(frmMain->DeviceCode) && !Succeeded && !FReported && !Aborted())
        SetMessageCode(6);
}

// The answer says only that a routine ran. One that failed still answers true, with Succeeded left
// false, and that is how Execute tells a failure from a run that never started.
bool ProgrammingProcedure::Dispatch(const AnsiString& code) {
    // The routine is called only once the operator has confirmed the instructions; on a cancel,
    // Succeeded keeps the false that Execute gave it.
    auto afterInstructions = [this](char set, auto routine) {
        if (!ShowInstructionSet(set))
            return false;
        Succeeded = routine();
        return true;
    };
    auto bootRecords = [this] {
        return ProgramBootRecords(true, 0, nullptr);
    };

    if (IsOneOf(code, {"3860"}))
        return afterInstructions('A', [this] { return ProgramAllSections(); });
    if (IsOneOf(code, {"3185"}))
        return RunConnectionChoice();
    if (IsOneOf(code, {"9400", "9500", "9700", "vuxlEMA-560"}))
        return afterInstructions('C', [this] { return ProgramAckedBlocks(true); });
    if (IsOneOf(code, {"WKZ-380", "WKZ-390"}))
        return RunStampedRecords(code == "WKZ-390");
    if (IsOneOf(code, {"ZAQ-270", "ZAQ--270", "KXW-160"}))
        return afterInstructions('F', bootRecords);
    // Both codes share the instructions and the routine; the double underscore only turns the
    // probe argument on.
    if (IsOneOf(code, {"ZAQ_270", "ZAQ__270"}))
        return afterInstructions('F', [this, &code] { return ProgramGasBench(code == "ZAQ__270", true); });
    if (IsOneOf(code, {"vuxlEMA-540"}))
        return afterInstructions('G', bootRecords);
    if (IsOneOf(code, {"ZQG-5740", "ZQG-5740/Rx"}))
        return afterInstructions('C', bootRecords);
    if (IsOneOf(code, {"vuxlEMA-640", "vuxlEMA-590", "vuxlEMA-640/S", "ZWJ-650"}))
        return afterInstructions('H', [this] { return WriteMemoryImage(true, false); });
    if (IsOneOf(code, {"Compact-Flash"})) {
        // Waiting first, so that the page's close box aborts and no earlier run's Ok carries this one on.
        frmMain->SetDevicePromptResult(dpWaiting);
        frmMain->ShowDevicePromptModal(6);
        if (frmMain->DevicePromptResult() != dpOk)
            return false;
        Succeeded = ProgramKernelSection(false, 0, 2);
        return true;
    }
    if (IsOneOf(code, {"vuxlEMA"})) {
        // The later stages run whatever the one before answered, but every stage must have succeeded.
        bool result = WriteMemoryImage(false, false);
        // Section 1 is attempted only when the memory image was written and the file has more than
        // one section.
        if (result && frmMain->SectionCount > 1)
            result = ProgramKernelSection(false, 1, 2);
        // The call stands left of &&, so section 3 is sent even when an earlier stage failed, and
        // its success cannot turn a false result back to true. With 2 or 3 sections this stage is
        // skipped.
        if (frmMain->SectionCount > 3)
            result = ProgramBootRecords(false, 3, nullptr) && result;
        Succeeded = result;
        return true;
    }
    if (IsOneOf(code, {"JX-4600"})) {
        Succeeded = RunJX4600();
        return true;
    }
    if (IsOneOf(code, {"vuxlEMA--590"})) {
        Succeeded = ProgramDualProtocol(true);
        return true;
    }
    if (IsOneOf(code, {"JX4600", "JX--4600"})) {
        Succeeded = RunRegionThenSection(1, 1, true);
        return true;
    }
    if (IsOneOf(code, {"JX3500"})) {
        // With a single section the card is ruled out, so memory card mode is ignored and the
        // region is programmed instead.
        Succeeded = RunRegionThenSection(3, 5, frmMain->SectionCount > 1);
        return true;
    }
    if (IsOneOf(code, {"ZAQ-5300"})) {
        Succeeded = RunRegionThenSection(8, 9, frmMain->SectionCount > 1);
        return true;
    }
    if (IsOneOf(code, {"YQ-2189-02"})) {
        Succeeded = ProgramBootRecordsTyped(true, 0, 6, nullptr);
        return true;
    }
    if (IsOneOf(code, {"KOJV"})) {
        Succeeded = ProgramBootRecordsTyped(true, 0, 7, nullptr);
        return true;
    }
    if (IsOneOf(code, {"JX-4600-LOGO"})) {
        Succeeded = frmMain->MemoryCardMode ? WriteCardLogo(true) : ProgramLogoSerial(true);
        return true;
    }
    if (IsOneOf(code, {"KXW_160"}))
        return afterInstructions('F', [this] { return ProgramProbed(true); });
    if (IsOneOf(code, {"WUNT-380"})) {
        Succeeded = ProgramBootRecordsTyped(true, 0, 10, nullptr);
        return true;
    }
    if (IsOneOf(code, {"ZAVNE"})) {
        Succeeded = ProgramBootRecordsStaged(true, 0, 11, nullptr);
        frmMain->CloseKernelFile();
        return true;
    }
    if (IsOneOf(code, {"ZAVNE-9400"})) {
        Succeeded = ProgramBlockThenBoot();
        return true;
    }
    if (IsOneOf(code, {"ZAVNE9400"})) {
        Succeeded = ProgramRegionThenBoot();
        return true;
    }
    if (IsOneOf(code, {"ZAVNE-6200"})) {
        // Each answer goes into its own variable so that section 1 is sent even when section 0
        // failed; joining the two calls with && would skip it. The kernel file is closed once,
        // after both.
        const bool first = ProgramBootRecordsStaged(true, 0, 11, nullptr);
        const bool second = ProgramBootRecordsStaged(true, 1, 12, nullptr);
        frmMain->CloseKernelFile();
        Succeeded = first && second;
        return true;
    }
    return false;
}

// Choices 0 and 1 end in the same routine, choice 1 after first switching the device to another
// rate. Going back in a dialog answers false, which Execute treats as a run that never started.
bool ProgrammingProcedure::RunConnectionChoice() {
    std::int8_t selection = 0;
    if (!frmMain->ChooseConnection(selection))
        return false;
    switch (selection) {
    case 0:
        if (!ShowInstructionSet('A'))
            return false;
        Succeeded = ProgramAllSections();
        return true;
    case 1:
        if (!ShowInstructionSet('A'))
            return false;
        // The firmware is told to restart into its loader at 4800 baud; from then on it talks at 57600.
        SetBaud(br4800);
        Imutils::Delay(200);
        // The result is not looked at, so the run goes on to ProgramAllSections whether or not
        // this frame succeeded.
        SendFirmwareFrame(99, 0, 400, nullptr);
        frmMain->FixedBaud57600 = true;
        Succeeded = ProgramAllSections();
        return true;
    case 2:
        return RunCableModulePath();
    default:
        return false;
    }
}

bool ProgrammingProcedure::RunStampedRecords(bool typed) {
    std::vector<std::uint8_t> image;
    const bool stamped = CarriesServiceData(frmMain->SectionVersion[0]);
    if (stamped && !StampServiceData(image))
        return false;
    if (!ShowInstructionSet(typed ? 'E' : 'D'))
        return false;
    // The device data tool used the port and closed it.
    if (stamped)
        frmMain->Comm->Open();
    // The pointer refers to the local image and is valid only until this function returns. Without
    // a stamp it is null, the same argument that the other boot record rows pass.
    const std::vector<std::uint8_t>* given = stamped ? &image : nullptr;
    Succeeded = typed ? ProgramBootRecordsTyped(true, 0, 6, given) : ProgramBootRecords(true, 0, given);
    return true;
}

// The section count decides the path: one section is a block image only, two or more add section 1
// through the kernel, four or more add section 3 as a second block image. A failed stage ends the
// sequence, so later sections are not written.
bool ProgrammingProcedure::RunJX4600() {
    const int sections = frmMain->SectionCount;
    if (sections > 1 && frmMain->MemoryCardMode)
        return WriteCardImage(true, 1);
    if (!ReadSectionImage(0, false) || !WriteBlockImage(false, false))
        return false;
    // The report argument is true only for exactly two sections. With three or more it is off, and
    // a failure not shown elsewhere ends in message 6 from Execute.
    if (sections > 1 && !ProgramKernelSection(sections <= 2, 1, 1))
        return false;
    // ReadSectionImage replaces the section 0 data in ImageData, so it has to run before the
    // second WriteBlockImage.
    if (sections > 3)
        return ReadSectionImage(3, true) && WriteBlockImage(true, false);
    return true;
}

// A card write replaces both serial steps. Otherwise the section writer starts only after the
// region succeeded.
bool ProgrammingProcedure::RunRegionThenSection(int regionType, int sectionType, bool cardAllowed) {
    if (cardAllowed && frmMain->MemoryCardMode)
        return WriteCardImage(true, 0);
    // The section writer after the region runs with report off; its failure still fails the run.
    return ProgramRegion(true, 0, regionType) && ProgramKernelSection(false, 0, sectionType);
}
