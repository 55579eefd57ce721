// The port's settings kept in an INI file or under a registry key.
#include "ComFunWin/SerialPort.h"
#include "ComFunWin/SerialTexts.h"
#include "platform/Registry.h"
#include "rtl/IniFile.h"
#include "rtl/SysUtils.h"

namespace {

// Where the values go: one section of an INI file, or the open registry key.
class SettingsSink {
public:
    virtual ~SettingsSink() = default;
    virtual void Text(const AnsiString& name, const AnsiString& value) = 0;
    virtual void Integer(const AnsiString& name, int value) = 0;
};

// Where they come from; the fallback is what a source with defaults gives for a missing value.
class SettingsSource {
public:
    virtual ~SettingsSource() = default;
    virtual AnsiString Text(const AnsiString& name, const AnsiString& fallback) = 0;
    virtual int Integer(const AnsiString& name, int fallback) = 0;
};

class IniSink : public SettingsSink {
public:
    IniSink(TIniFile& ini, const AnsiString& section) : FIni(ini), FSection(section) {}
    void Text(const AnsiString& name, const AnsiString& value) override {
        FIni.WriteString(FSection, name, value);
    }
    void Integer(const AnsiString& name, int value) override { FIni.WriteInteger(FSection, name, value); }

private:
    TIniFile& FIni;
    AnsiString FSection;
};

// Names become values of whichever key the caller has opened, so the key must be open before the
// first write.
class RegistrySink : public SettingsSink {
public:
    explicit RegistrySink(TRegistry& reg) : FReg(reg) {}
    void Text(const AnsiString& name, const AnsiString& value) override { FReg.WriteString(name, value); }
    void Integer(const AnsiString& name, int value) override { FReg.WriteInteger(name, value); }

private:
    TRegistry& FReg;
};

class IniSource : public SettingsSource {
public:
    IniSource(TIniFile& ini, const AnsiString& section) : FIni(ini), FSection(section) {}
    AnsiString Text(const AnsiString& name, const AnsiString& fallback) override {
        return FIni.ReadString(FSection, name, fallback);
    }
    int Integer(const AnsiString& name, int fallback) override {
        return FIni.ReadInteger(FSection, name, fallback);
    }

private:
    TIniFile& FIni;
    AnsiString FSection;
};

// No defaults here: a missing text reads as empty, and a missing integer (or a value of another type) raises
// the registry's error, which ends the load.
class RegistrySource : public SettingsSource {
public:
    explicit RegistrySource(TRegistry& reg) : FReg(reg) {}
    AnsiString Text(const AnsiString& name, const AnsiString&) override { return FReg.ReadString(name); }
    int Integer(const AnsiString& name, int) override { return FReg.ReadInteger(name); }

private:
    TRegistry& FReg;
};

// Writes the groups of values that StoredProps names and leaves other values already in the sink
// alone. ReadSettings uses the same names and matching text conversions, so a change to a name or
// a group must be made in both.
void WriteSettings(TCustomSerialPort& port, SettingsSink& sink) {
    const auto props = port.StoredProps();
    const auto* flow = port.FlowControl();
    const auto* parity = port.Parity();
    if (props.Contains(spBasic)) {
        sink.Text("Port", port.Port());
        sink.Text("BaudRate", BaudRateToStr(port.BaudRate()));
        // brCustom only marks the rate as custom; the number is kept in a value of its own, which
        // ReadSettings looks for in the same case only.
        if (port.BaudRate() == brCustom)
            sink.Integer("CustomBaudRate", port.CustomBaudRate());
        sink.Text("StopBits", StopBitsToStr(port.StopBits()));
        sink.Text("DataBits", DataBitsToStr(port.DataBits()));
        sink.Text("Parity", ParityToStr(parity->Bits()));
        // A summary of the fields written one by one under spFlowControl; a mix that matches no
        // preset is stored as the text of fcCustom.
        sink.Text("FlowControl", FlowControlToStr(flow->FlowControl()));
    }
    if (props.Contains(spOthers)) {
        sink.Text("EventChar", CharToSerialStr(port.EventChar()));
        sink.Text("DiscardNull", BoolToSerialStr(port.DiscardNull()));
    }
    if (props.Contains(spParity)) {
        sink.Text("Parity.Check", BoolToSerialStr(parity->Check()));
        sink.Text("Parity.Replace", BoolToSerialStr(parity->Replace()));
        sink.Text("Parity.ReplaceChar", CharToSerialStr(parity->ReplaceChar()));
    }
    if (props.Contains(spBuffer)) {
        sink.Integer("Buffer.OutputSize", port.Buffer()->OutputSize());
        sink.Integer("Buffer.InputSize", port.Buffer()->InputSize());
    }
    if (props.Contains(spTimeouts)) {
        const auto* t = port.Timeouts();
        sink.Integer("Timeouts.ReadInterval", t->ReadInterval());
        sink.Integer("Timeouts.ReadTotalConstant", t->ReadTotalConstant());
        sink.Integer("Timeouts.ReadTotalMultiplier", t->ReadTotalMultiplier());
        sink.Integer("Timeouts.WriteTotalConstant", t->WriteTotalConstant());
        sink.Integer("Timeouts.WriteTotalMultiplier", t->WriteTotalMultiplier());
    }
    if (props.Contains(spFlowControl)) {
        sink.Text("FlowControl.ControlRTS", RTSFlowControlToStr(flow->ControlRTS()));
        sink.Text("FlowControl.ControlDTR", DTRFlowControlToStr(flow->ControlDTR()));
        sink.Text("FlowControl.DSRSensitivity", BoolToSerialStr(flow->DSRSensitivity()));
        sink.Text("FlowControl.OutCTSFlow", BoolToSerialStr(flow->OutCTSFlow()));
        sink.Text("FlowControl.OutDSRFlow", BoolToSerialStr(flow->OutDSRFlow()));
        sink.Text("FlowControl.TxContinueOnXoff", BoolToSerialStr(flow->TxContinueOnXoff()));
        sink.Text("FlowControl.XonXoffIn", BoolToSerialStr(flow->XonXoffIn()));
        sink.Text("FlowControl.XonXoffOut", BoolToSerialStr(flow->XonXoffOut()));
        sink.Text("FlowControl.XoffChar", CharToSerialStr(flow->XoffChar()));
        sink.Text("FlowControl.XonChar", CharToSerialStr(flow->XonChar()));
    }
}

// Each value goes through its property's setter, in the order they are written.
void ReadSettings(TCustomSerialPort& port, SettingsSource& source) {
    // Taken once, before any setter runs, so the choice of groups holds for the whole load.
    const auto props = port.StoredProps();
    auto* flow = port.FlowControl();
    auto* parity = port.Parity();
    // The current flag goes in as text and comes back through the same converter as a stored one.
    // With an INI file lacking "DiscardNull", the port's present value is thus set again; the
    // registry source ignores the fallback.
    auto flag = [&](const AnsiString& name, bool current) {
        return SerialStrToBool(source.Text(name, BoolToSerialStr(current)));
    };
    auto character = [&](const AnsiString& name, char current) {
        return SerialStrToChar(source.Text(name, CharToSerialStr(current)));
    };
    if (props.Contains(spBasic)) {
        port.SetPort(source.Text("Port", port.Port()));
        // Must come before the test below, which asks the port for the rate just set and not for
        // the one it had.
        port.SetBaudRate(StrToBaudRate(source.Text("BaudRate", BaudRateToStr(port.BaudRate()))));
        // A rate that is not custom does not ask for CustomBaudRate, so the registry source cannot
        // fail on an integer that was not stored. For a custom rate without a number, an INI file
        // gives 9600, not the port's present custom rate.
        if (port.BaudRate() == brCustom)
            port.SetCustomBaudRate(source.Integer("CustomBaudRate", 9600));
        port.SetStopBits(StrToStopBits(source.Text("StopBits", StopBitsToStr(port.StopBits()))));
        port.SetDataBits(StrToDataBits(source.Text("DataBits", DataBitsToStr(port.DataBits()))));
        parity->SetBits(StrToParity(source.Text("Parity", ParityToStr(parity->Bits()))));
        // Sets the RTS, CTS and XON/XOFF fields to the preset. If spFlowControl is stored too, the
        // single fields read further down replace them, so this group has to come first; loading
        // fcCustom leaves those fields as they are.
        flow->SetFlowControl(
            StrToFlowControl(source.Text("FlowControl", FlowControlToStr(flow->FlowControl()))));
    }
    if (props.Contains(spOthers)) {
        port.SetEventChar(character("EventChar", port.EventChar()));
        port.SetDiscardNull(flag("DiscardNull", port.DiscardNull()));
    }
    if (props.Contains(spParity)) {
        parity->SetCheck(flag("Parity.Check", parity->Check()));
        parity->SetReplace(flag("Parity.Replace", parity->Replace()));
        parity->SetReplaceChar(character("Parity.ReplaceChar", parity->ReplaceChar()));
    }
    if (props.Contains(spBuffer)) {
        auto* b = port.Buffer();
        // From the registry both sizes are required: a missing "Buffer.InputSize" raises after the
        // output size has been passed to its setter, and nothing here takes that back.
        b->SetOutputSize(source.Integer("Buffer.OutputSize", b->OutputSize()));
        b->SetInputSize(source.Integer("Buffer.InputSize", b->InputSize()));
    }
    if (props.Contains(spTimeouts)) {
        auto* t = port.Timeouts();
        t->SetReadInterval(source.Integer("Timeouts.ReadInterval", t->ReadInterval()));
        t->SetReadTotalConstant(source.Integer("Timeouts.ReadTotalConstant", t->ReadTotalConstant()));
        t->SetReadTotalMultiplier(source.Integer("Timeouts.ReadTotalMultiplier", t->ReadTotalMultiplier()));
        t->SetWriteTotalConstant(source.Integer("Timeouts.WriteTotalConstant", t->WriteTotalConstant()));
        t->SetWriteTotalMultiplier(
            source.Integer("Timeouts.WriteTotalMultiplier", t->WriteTotalMultiplier()));
    }
    if (props.Contains(spFlowControl)) {
        flow->SetControlRTS(StrToRTSFlowControl(
            source.Text("FlowControl.ControlRTS", RTSFlowControlToStr(flow->ControlRTS()))));
        flow->SetControlDTR(StrToDTRFlowControl(
            source.Text("FlowControl.ControlDTR", DTRFlowControlToStr(flow->ControlDTR()))));
        flow->SetDSRSensitivity(flag("FlowControl.DSRSensitivity", flow->DSRSensitivity()));
        flow->SetOutCTSFlow(flag("FlowControl.OutCTSFlow", flow->OutCTSFlow()));
        flow->SetOutDSRFlow(flag("FlowControl.OutDSRFlow", flow->OutDSRFlow()));
        flow->SetTxContinueOnXoff(flag("FlowControl.TxContinueOnXoff", flow->TxContinueOnXoff()));
        flow->SetXonXoffIn(flag("FlowControl.XonXoffIn", flow->XonXoffIn()));
        flow->SetXonXoffOut(flag("FlowControl.XonXoffOut", flow->XonXoffOut()));
        flow->SetXoffChar(character("FlowControl.XoffChar", flow->XoffChar()));
        flow->SetXonChar(character("FlowControl.XonChar", flow->XonChar()));
    }
}

// The root and key of a registry location for the component Name; no key when the location holds no "\".
struct RegistryLocation {
    HKEY Root = HKEY_CURRENT_USER;
    AnsiString Key;
};

// Splits at the first backslash and appends the component name as the last subkey. With the name
// "Port1", "hkey_local_machine\Software\App" gives the root HKEY_LOCAL_MACHINE and the key
// "Software\App\Port1"; a trailing backslash on the location gives the same key.
RegistryLocation ParseLocation(const AnsiString& location, const AnsiString& name) {
    const auto slash = location.find('\\');
    if (slash == AnsiString::npos)
        throw ERegistryException("no registry key in \"" + location + "\"");
    RegistryLocation result;
    // Upper case for the root alone, so its name matches in any case while the key keeps its
    // spelling.
    const AnsiString root = AnsiUpperCase(location.substr(0, slash));
    if (root == "HKEY_LOCAL_MACHINE")
        result.Root = HKEY_LOCAL_MACHINE;
    else if (root == "HKEY_CURRENT_USER")
        result.Root = HKEY_CURRENT_USER;
    result.Key = location.substr(slash + 1);
    // The empty test comes first, so back() is asked only of a key that has a last character. An
    // empty key also gets the backslash: "HKEY_CURRENT_USER\" with the name "Port1" ends as
    // "\Port1".
    if (result.Key.empty() || result.Key.back() != '\\')
        result.Key += '\\';
    result.Key += name;
    return result;
}

} // namespace

// The component's name is the section, so several ports can share one file as long as their names
// differ; after a renaming, a load looks in another section.
void TCustomSerialPort::StoreIniFile(TIniFile& IniFile) {
    IniSink sink(IniFile, Name());
    WriteSettings(*this, sink);
}

void TCustomSerialPort::StoreRegistry(TRegistry& Reg) {
    RegistrySink sink(Reg);
    WriteSettings(*this, sink);
}

void TCustomSerialPort::LoadIniFile(TIniFile& IniFile) {
    IniSource source(IniFile, Name());
    ReadSettings(*this, source);
}

// Needs the key open and every integer it asks for present. An error passes to the caller, with
// the values read before it already handed to their setters.
void TCustomSerialPort::LoadRegistry(TRegistry& Reg) {
    RegistrySource source(Reg);
    ReadSettings(*this, source);
}

// StoreTo is a file name for stIniFile and otherwise a registry location for ParseLocation. Values
// go out one at a time, so a failure part way can leave the earlier ones written.
void TCustomSerialPort::StoreSettings(TStoreType StoreType, const AnsiString& StoreTo) {
    try {
        if (StoreType == stIniFile) {
            TIniFile ini(StoreTo);
            StoreIniFile(ini);
            return;
        }
        const auto location = ParseLocation(StoreTo, Name());
        TRegistry reg;
        reg.SetRootKey(location.Root);
        // The true lets OpenKey create the key, so a first store needs no preparation.
        if (!reg.OpenKey(location.Key, true))
            throw ERegistryException("cannot create the key " + location.Key);
        StoreRegistry(reg);
    } catch (const Exception&) {
        throw ESerialPort(16);
    }
}

void TCustomSerialPort::LoadSettings(TStoreType StoreType, const AnsiString& LoadFrom) {
    // Holds back applying while the setters run, so the port does not go through half loaded
    // combinations. It needs its matching EndUpdate, hence no exception may leave the method
    // before that call.
    BeginUpdate();
    std::exception_ptr failure;
    try {
        if (StoreType == stIniFile) {
            TIniFile ini(LoadFrom);
            LoadIniFile(ini);
        } else {
            const auto location = ParseLocation(LoadFrom, Name());
            TRegistry reg;
            reg.SetRootKey(location.Root);
            if (!reg.OpenKey(location.Key, true))
                throw ERegistryException("cannot create the key " + location.Key);
            LoadRegistry(reg);
        }
    } catch (...) {
        // Kept rather than rethrown, since EndUpdate still has to run. The local INI or registry
        // object is already destroyed at this point.
        failure = std::current_exception();
    }
    // Whatever was read is applied once, also after a failure.
    try {
        EndUpdate();
    } catch (...) {
        // Keeps the first error if both steps fail. Only its presence counts below, as either one
        // is reported as code 17.
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        throw ESerialPort(17);
}
