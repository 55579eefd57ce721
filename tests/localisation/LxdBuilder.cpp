/*
 * Builds a dictionary file in memory from a plain description, for tests to read or damage. A
 * small writer holds the growing output and settles byte order, character width and block lengths,
 * so the record functions merely put the fields in file order. The header is first reserved as
 * zeros; the sections are appended while their starts are noted, and the counts and offsets are
 * then written over the reserved bytes. The order of the writes is the file format, so moving one
 * changes what a reader sees.
 */
#include "localisation/LxdBuilder.h"

#include "localisation/Lxcommon.h"
#include "localisation/Lxutf8.h"

namespace kvtest {

namespace {

class Writer {
public:
    Writer(const LxdFile& File) : F(File) {}

    // The cast keeps the low eight bits, which lets Patch and Word pass a shifted value without
    // masking it.
    void Byte(int Value) { Out += static_cast<char>(Value); }
    void Word(int Value) {
        if (F.BigEndian) {
            Byte(Value >> 8);
            Byte(Value & 0xFF);
        } else {
            Byte(Value & 0xFF);
            Byte(Value >> 8);
        }
    }
    // The order of the two words is swapped along with the bytes inside them: 0x12345678 becomes
    // 12 34 56 78 or 78 56 34 12.
    void DWord(uint32_t Value) {
        if (F.BigEndian) {
            Word(static_cast<int>(Value >> 16));
            Word(static_cast<int>(Value & 0xFFFF));
        } else {
            Word(static_cast<int>(Value & 0xFFFF));
            Word(static_cast<int>(Value >> 16));
        }
    }
    // Characters without a count; returns their number.
    int Chars(const std::string& Utf8, int CodePage) {
        std::u16string Wide = UTF8ToWideString(Utf8);
        if (F.Unicode) {
            for (char16_t C : Wide)
                Word(C);
            return static_cast<int>(Wide.size());
        }
        std::string Narrow = LxWStrToStr(Wide, CodePage);
        Out += Narrow;
        return static_cast<int>(Narrow.size());
    }
    void String(const std::string& Utf8, int CodePage) {
        std::u16string Wide = UTF8ToWideString(Utf8);
        // The length counts stored units, not UTF-8 bytes: "€" is three bytes in the source but
        // counts 1, as one UTF-16 unit or as one byte in code page 1252. It precedes the text, so
        // the narrow form is converted once just to be measured.
        Word(F.Unicode ? static_cast<int>(Wide.size())
                       : static_cast<int>(LxWStrToStr(Wide, CodePage).size()));
        Chars(Utf8, CodePage);
    }
    // Writes exactly Count characters without a length, cutting longer text and padding shorter
    // text with zeros; an empty ISO code becomes two zeros.
    void Fixed(const std::string& Ascii, size_t Count) {
        std::string Text = Ascii;
        Text.resize(Count, '\0');
        for (char C : Text)
            F.Unicode ? Word(static_cast<uint8_t>(C)) : Byte(C);
    }
    // Overwrites a word already in the output, for lengths known only after the fields are
    // written. At + 1 must lie inside Out.
    void Patch(size_t At, int Value) {
        Out[At] = static_cast<char>(F.BigEndian ? Value >> 8 : Value & 0xFF);
        Out[At + 1] = static_cast<char>(F.BigEndian ? Value & 0xFF : Value >> 8);
    }
    // A version-3 block: its length word, then what Body writes, then the extra bytes.
    template <class Body>
    void Block(Body&& Fields) {
        size_t Start = Out.size();
        if (F.Version >= 3)
            Word(0);
        Fields();
        if (F.Version >= 3) {
            Out.append(static_cast<size_t>(F.ExtraRecordBytes), '\x5A');
            // The length includes its own two bytes and the extra ones: 10 bytes of fields with 4
            // extra give 16.
            Patch(Start, static_cast<int>(Out.size() - Start));
        }
    }

    // Held by reference, so the file must outlive the writer. In Bytes both writers are locals
    // that end before the file does.
    const LxdFile& F;
    std::string Out;
};

void WriteLanguage(Writer& W, const LxdLanguage& L, int Version) {
    W.Block([&] {
        W.Word(L.Primary);
        if (Version >= 2)
            W.Fixed(L.Iso, 2);
        W.Word(L.Sub);
        if (Version >= 2)
            W.Fixed(L.IsoCountry, 2);
        W.String(L.Subs, 0);
        if (Version >= 2)
            W.String(L.IsoCountries, 0);
        if (Version >= 3)
            W.Word(0);
        W.Word(L.CodePage);
        W.Byte(L.Options);
        W.String(L.English, 0);
        // The native name uses the record's own code page, since Russian letters need 1251; the
        // other texts of the record are converted with code page 0.
        W.String(L.Native, L.CodePage);
        W.String(L.Font, 0);
        W.Byte(L.FontSize);
    });
}

// The ISO codes and two of the names are fixed to Italian, so a locale given another Primary would
// still carry "it" and "IT".
void WriteLocale(Writer& W, const LxdLocale& L, int Version) {
    const int Cp = L.CodePage;
    W.Block([&] {
        W.Word(L.Primary);
        if (Version >= 2)
            W.Fixed("it", 2);
        W.Word(L.Sub);
        if (Version >= 2)
            W.Fixed("IT", 2);
        if (Version >= 3)
            W.Word(0);
        W.Word(Cp);
        W.Byte(1);
        W.String(L.EnglishLanguage, 0);
        W.String(L.EnglishCountry, 0);
        W.String(L.NativeLanguage, Cp);
        W.String(L.NativeCountry, Cp);
        W.String("ITA", 0);
        W.String("Italia", 0);
        W.Byte(0);
        W.String(L.Currency, Cp);
        W.Byte(3);
        W.Byte(8);
        W.Byte(2);
        // Single characters go out without a length. Each passes through the UTF-8 conversion as a
        // one-byte string, so it has to be ASCII.
        for (char C : {L.Thousand, L.Decimal, L.DateSeparator})
            W.Chars(std::string(1, C), Cp);
        W.String(L.ShortDate, Cp);
        W.String(L.LongDate, Cp);
        W.Chars(std::string(1, L.TimeSeparator), Cp);
        W.String("", Cp);
        W.String("", Cp);
        for (int Byte = 0; Byte < 7; ++Byte)
            W.Byte(Byte == 0 ? 1 : 0);
        // Numbering from 1 lets a test spot a shifted read: the last day name, index 6, is "day7".
        const auto Numbered = [&](const std::string& Stem, int Count) {
            for (int I = 1; I <= Count; ++I)
                W.String(Stem + std::to_string(I), Cp);
        };
        Numbered("m", 12);
        Numbered("month", 12);
        Numbered("d", 7);
        Numbered("day", 7);
    });
}

} // namespace

std::string LxdFile::Bytes() const {
    Writer W(*this);
    W.Out = "LXD";
    W.Byte(Version);
    W.Byte(BigEndian ? 0 : 1);
    W.Byte(Version == 1 ? 0x55 : (Unicode ? 0 : 1)); // version 1 keeps it in byte 7
    W.Byte(Context);
    W.Byte(Version == 1 ? (Unicode ? 0 : 1) : 0);
    W.Out.append(4, '\0');
    W.Out.append(30, '\0'); // counts and offsets, patched below
    // The header ends here at byte 42: 3 signature bytes, 5 single bytes, 4 zeros and 30 reserved
    // bytes.
    const size_t LanguageAt = W.Out.size();
    for (const LxdLanguage& L : Languages)
        WriteLanguage(W, L, Version);
    const size_t LocaleAt = W.Out.size();
    for (const LxdLocale& L : Locales)
        WriteLocale(W, L, Version);
    const size_t RowAt = W.Out.size();
    for (const LxdRow& R : Rows) {
        W.String(R.Native, 0);
        // Context 1 stores both keys, 2 the component, 3 the form, and other codes neither.
        if (Context == 1 || Context == 3)
            W.String(R.Form, 0);
        if (Context == 1 || Context == 2)
            W.String(R.Component, 0);
        for (size_t I = 0; I < R.Texts.size(); ++I)
            W.String(R.Texts[I], Languages[I + 1].CodePage);
    }
    // Offset 0 stands for no information section; version 1 gets none even when Info is set.
    size_t InfoAt = 0;
    if (Info && Version >= 2) {
        InfoAt = W.Out.size();
        W.String(Description, 0);
        W.String(Owner, 0);
        W.Word(static_cast<int>(Users.size()));
        for (const std::string& U : Users)
            W.String(U, 0);
        if (Version >= 3) {
            W.Byte(17);
            W.Byte(5);
            W.Word(2024);
            W.Byte(13);
            W.Byte(45);
            W.Byte(9);
        }
    }
    // A second writer over the same file gives the header the same byte order. It holds 24 bytes,
    // so the same-sized replacement covers bytes 12 to 35, shifts no section and leaves the last 6
    // reserved bytes zero.
    Writer Header(*this);
    Header.Word(static_cast<int>(Languages.size()));
    Header.DWord(static_cast<uint32_t>(LanguageAt));
    Header.Word(static_cast<int>(Rows.size()));
    Header.DWord(static_cast<uint32_t>(RowAt));
    Header.Word(static_cast<int>(Locales.size()));
    // Without locales the offset is 0, whereas the row offset is written even when there are no
    // rows.
    Header.DWord(static_cast<uint32_t>(Locales.empty() ? 0 : LocaleAt));
    Header.Word(0);
    Header.DWord(static_cast<uint32_t>(InfoAt));
    W.Out.replace(12, Header.Out.size(), Header.Out);
    return W.Out;
}

LxdFile ThreeLanguageLxd() {
    LxdFile F;
    F.Languages = {
        {0, 0, "", "", "", "", 1252, 0, "English", "English", "Arial", 8},
        {16, 1, "it", "IT", "1", "IT,SM", 1252, 0, "Italian", "italiano", "Arial", 8},
        {25, 1, "ru", "RU", "1", "RU", 1251, 2, "Russian", "русский", "Arial", 9},
    };
    F.Locales = {LxdLocale{}};
    // The second row has no Italian text, which lets tests reach the fallback column.
    F.Rows = {
        {"Program", "TfrmMain", "cmdProgramAbort", {"Programma", "Программа"}},
        {"Cancel", "TfrmMain", "cmdCancel", {"", "Отмена"}},
    };
    return F;
}

} // namespace kvtest
