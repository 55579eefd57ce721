// The instrument library's globals: its folders, its registry root and its information object; the registry
// root and the information object are settled the first time any of them is asked for.
#pragma once

#include "framework/Persistent.h"
#include "platform/Registry.h"

// The library's registry root and the key under it that keeps form positions.
constexpr HKEY GaugeRootKey = HKEY_LOCAL_MACHINE;
inline constexpr const char* GaugeKeyPath = "SOFTWARE\\Gauge Controls\\Data\\";

// The running program's folder, with a trailing path delimiter.
AnsiString AppPath();
// The text value "RootDir" under HKEY_LOCAL_MACHINE "SOFTWARE\Gauge Controls\", empty when missing.
const AnsiString& GaRoot();
// GaRoot followed by "\CB4"; the installer profile's is GaRoot itself.
const AnsiString& VCLRoot();

// The library's information texts: name, version, notice and contact lines, which GaInfo carries, and the
// maker's company line, which the installer profile's library adds and no control shows.
inline constexpr const char* GaInfoName = "Instrument Controls";
inline constexpr const char* GaInfoVersion = "2.0";
inline constexpr const char* GaInfoCopyright = "Instrument Controls for Kestrovane";
inline constexpr const char* GaInfoMail = "support@example.com";
inline constexpr const char* GaInfoWWW = "www.example.com";
inline constexpr const char* GaInfoCompany = "The Kestrovane developers";

// The library's information texts, shown on every control as its GaInfo; never stored in form data.
class TGaInfo : public TPersistent {
    KV_CLASS(TGaInfo, TPersistent)
public:
    const AnsiString& pName() const { return FName; }
    void SetpName(const AnsiString& Value) { FName = Value; }
    const AnsiString& pVersion() const { return FVersion; }
    void SetpVersion(const AnsiString& Value) { FVersion = Value; }
    const AnsiString& Copyright() const { return FCopyright; }
    void SetCopyright(const AnsiString& Value) { FCopyright = Value; }
    const AnsiString& Mail() const { return FMail; }
    void SetMail(const AnsiString& Value) { FMail = Value; }
    const AnsiString& WWW() const { return FWWW; }
    void SetWWW(const AnsiString& Value) { FWWW = Value; }

private:
    AnsiString FName;
    AnsiString FVersion;
    AnsiString FCopyright;
    AnsiString FMail;
    AnsiString FWWW;
};

// The one information object every library control shares; never freed by a control.
TGaInfo* LoadGaugeInfo();
