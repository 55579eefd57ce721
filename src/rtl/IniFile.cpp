#include "rtl/IniFile.h"

#include "rtl/FileUtils.h"
#include "rtl/IniDocument.h"
#include "rtl/Stream.h"
#include "rtl/Strings.h"
#include "rtl/SysUtils.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TIniDocument TIniFile::Load() const {
    try {
        TStringStream data;
        data.LoadFromFile(FFileName);
        return TIniDocument(data.DataString());
    } catch (const EStreamError&) {
        return TIniDocument();
    }
}

void TIniFile::Save(const TIniDocument& Document) {
    const std::string target = SystemFileName(FFileName);
    std::string temporary = SystemFileName(FFileName + ".XXXXXX");
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throw EIniFileException("Unable to write to " + FFileName);
    ::close(fd);
    struct stat st {};
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    try {
        // The unique suffix is plain ASCII, so the text name of the temporary file is the same bytes.
        TFileStream out(FFileName + temporary.substr(temporary.size() - 7), fmCreate);
        const AnsiString text = Document.Text();
        out.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
        if (::fchmod(out.Handle(), mode) != 0 || ::fsync(out.Handle()) != 0)
            throw EWriteError("Stream write error");
    } catch (const EStreamError&) {
        ::unlink(temporary.c_str());
        throw EIniFileException("Unable to write to " + FFileName);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        throw EIniFileException("Unable to write to " + FFileName);
    }
}

AnsiString TIniFile::ReadString(const AnsiString& Section, const AnsiString& Ident,
                                const AnsiString& Default) const {
    return Load().Value(Section, Ident).value_or(Default);
}

int TIniFile::ReadInteger(const AnsiString& Section, const AnsiString& Ident, int Default) const {
    const auto value = Load().Value(Section, Ident);
    return value ? StrToIntDef(*value, Default) : Default;
}

bool TIniFile::ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default) const {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile::ReadSection(const AnsiString& Section, TStrings& Strings) const {
    const auto keys = Load().Keys(Section);
    TStringsUpdate update(Strings);
    Strings.Clear();
    for (const auto& [name, value] : keys)
        Strings.Add(name);
}

void TIniFile::ReadSections(TStrings& Strings) const {
    const auto sections = Load().Sections();
    TStringsUpdate update(Strings);
    Strings.Clear();
    for (const AnsiString& name : sections)
        Strings.Add(name);
}

void TIniFile::ReadSectionValues(const AnsiString& Section, TStrings& Strings) const {
    const auto keys = Load().Keys(Section);
    TStringsUpdate update(Strings);
    Strings.Clear();
    for (const auto& [name, value] : keys)
        Strings.Add(name + "=" + value);
}

void TIniFile::WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
    TIniDocument document = Load();
    document.SetValue(Section, Ident, Value);
    Save(document);
}

void TIniFile::WriteInteger(const AnsiString& Section, const AnsiString& Ident, int Value) {
    WriteString(Section, Ident, IntToStr(Value));
}

void TIniFile::WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

void TIniFile::EraseSection(const AnsiString& Section) {
    TIniDocument document = Load();
    if (document.EraseSection(Section))
        Save(document);
}

void TIniFile::DeleteKey(const AnsiString& Section, const AnsiString& Ident) {
    TIniDocument document = Load();
    if (document.DeleteKey(Section, Ident))
        Save(document);
}
