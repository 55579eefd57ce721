/*
 * Tells a table's encoding from its first bytes, makes the matching reader and turns lines into
 * language, locale and translation records. LxForEachTableLine drives the work: it opens the
 * reader, builds a TLxTableLine from each line and passes it to a callback, which usually calls
 * one of the LxParse functions. These fetch cells by column number, so the column order of the
 * tables is fixed here. Text is the one place where wide cells become 8-bit text, and a record's
 * code page must be known before its native texts are fetched.
 */
#include "localisation/LxTextTables.h"

#include "framework/Resources.h"
#include "localisation/LxAnsiReader.h"
#include "localisation/LxFieldCoding.h"
#include "localisation/LxLanguage.h"
#include "localisation/LxLocale.h"
#include "localisation/LxParser.h"
#include "localisation/LxWideReader.h"
#include "localisation/Lxwparser.h"
#include "rtl/Exceptions.h"
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cstring>

namespace {

TLxTextFormat FormatOfMark(const uint8_t* Start, size_t Size) {
    // Size is the number of bytes really there, so a file of one byte is never compared past its
    // end. Both byte orders give the same result; the order itself is not reported.
    if (Size >= 2 && ((Start[0] == 0xFF && Start[1] == 0xFE) || (Start[0] == 0xFE && Start[1] == 0xFF)))
        return lxtfUTF16;
    // A UTF-8 mark says UTF-8 as plainly; read as 8-bit text it would land in the first cell.
    if (Size >= 3 && std::memcmp(Start, "\xEF\xBB\xBF", 3) == 0)
        return lxtfUTF8;
    return lxtfAnsi;
}

} // namespace

TLxTextFormat LxDetectFileFormat(const AnsiString& FileName) {
    try {
        TFileStream File(FileName, fmOpenRead | fmShareDenyNone);
        uint8_t Start[3];
        return FormatOfMark(Start, static_cast<size_t>(File.Read(Start, 3)));
    } catch (const EFileStreamError&) {
        // A file that can't be opened counts as 8-bit, so this result doesn't prove that the file
        // exists.
        return lxtfAnsi;
    }
}

TLxTextFormat LxDetectResourceFormat(const AnsiString& ResourceName) {
    const TResourceEntry* Entry = FindResource(ResourceName, "LXDICT");
    if (Entry == nullptr)
        throw EInOutError("Could not open the resource " + ResourceName);
    return FormatOfMark(Entry->Data, Entry->Size);
}

std::unique_ptr<TLxBaseReader> LxNewTableReader(TLxTextFormat Format, TLxByteOrder ByteOrder, bool Resource,
                                                const AnsiString& Name) {
    std::unique_ptr<TLxBaseReader> Reader;
    switch (Format) {
    case lxtfUTF8:
        // Both branches are wrapped as the base pointer because the conditional operator needs one
        // common type. Of all these readers only the UTF-16 one for files is given ByteOrder.
        Reader = Resource ? std::unique_ptr<TLxBaseReader>(new TLxResourceUTF8Reader)
                          : std::unique_ptr<TLxBaseReader>(new TLxUTF8Reader);
        break;
    case lxtfUTF16:
        Reader = Resource ? std::unique_ptr<TLxBaseReader>(new TLxResourceUTF16Reader)
                          : std::unique_ptr<TLxBaseReader>(new TLxUTF16Reader(ByteOrder));
        break;
    default:
        Reader = Resource ? std::unique_ptr<TLxBaseReader>(new TLxResourceAnsiReader)
                          : std::unique_ptr<TLxBaseReader>(new TLxAnsiReader);
    }
    Reader->Name = Name;
    return Reader;
}

TLxTableLine::TLxTableLine(TLxBaseReader& Reader) {
    if (auto* Ansi = dynamic_cast<TLxBaseAnsiReader*>(&Reader)) {
        AnsiString Line = Ansi->ReadAnsiLine();
        // Tabs are counted on the raw line, so LxHasContexts doesn't depend on how many cells the
        // parser yields for trailing tabs: "a", tab, "b", tab counts as 2.
        FTabs = static_cast<int>(std::count(Line.begin(), Line.end(), '\t'));
        TLxStringParser Parser(Line, '\t');
        while (!Parser.Eol())
            FCells.push_back(Parser.GetString());
        return;
    }
    FWide = true;
    std::u16string Line = Reader.ReadLine();
    FTabs = static_cast<int>(std::count(Line.begin(), Line.end(), u'\t'));
    TLxWideParser Parser(Line, u'\t');
    while (!Parser.Eol())
        FWideCells.push_back(Parser.GetString());
}

AnsiString TLxTableLine::Text(int Column, int CodePage, bool Decode) const {
    if (!Has(Column))
        return {};
    const size_t At = static_cast<size_t>(Column - 1);
    // CodePage plays no part for 8-bit cells.
    if (!FWide)
        return Decode ? LxDecodeEscapes(FCells[At]) : FCells[At];
    // Escapes are decoded while the cell is still wide, so the characters they stand for go
    // through the code page conversion with the rest.
    return LxWStrToStr(Decode ? LxDecodeEscapes(FWideCells[At]) : FWideCells[At], CodePage);
}

char TLxTableLine::Char(int Column, int CodePage) const {
    AnsiString Cell = Text(Column, CodePage);
    return Cell.empty() ? '\0' : Cell[0];
}

int TLxTableLine::Integer(int Column) const {
    return StrToInt(Text(Column, 0));
}

int TLxTableLine::IntegerOrZero(int Column) const {
    AnsiString Cell = Text(Column, 0);
    // Only an empty cell is forgiven; one with other text than a number still raises.
    return Cell.empty() ? 0 : StrToInt(Cell);
}

bool TLxTableLine::Boolean(int Column) const {
    return TLxStringParser::StrToBoolean(Text(Column, 0));
}

void LxForEachTableLine(TLxBaseReader& Reader, const std::function<void(const TLxTableLine&)>& Each) {
    Reader.Open();
    try {
        // The line object lives just for the call, so Each must copy what it wants to keep.
        while (!Reader.Eof())
            Each(TLxTableLine(Reader));
    } catch (...) {
        Reader.Close();
        throw;
    }
    Reader.Close();
}

void LxParseLanguageLine(const TLxTableLine& Line, TLxLanguage& L) {
    // Only the fields part is reset, so a reused record keeps nothing of its previous line there.
    static_cast<TLxLanguageFields&>(L) = TLxLanguageFields();
    L.EnglishName = Line.Text(1, 0);
    L.PrimaryLanguage = Line.Integer(3);
    L.SetAllSubs(Line.Text(4, 0));
    L.DefaultSub = Line.Integer(5);
    L.FontName = Line.Text(6, 0);
    L.FontSize = Line.IntegerOrZero(7);
    L.SetOptionsAsInt(Line.IntegerOrZero(8));
    // The value is dropped, but reading it still raises EConvertError when the cell is empty or
    // not a number.
    Line.Integer(9); // the character set follows the code page
    // The code page has to be set before column 2, the native name, is converted with it.
    L.SetCodePage(Line.IntegerOrZero(10));
    L.NativeName = Line.Text(2, L.CodePage);
    L.ISOLanguage = Line.Text(11, 0);
    L.SetISOAllCountries(Line.Text(12, 0));
    L.ISOCountry = Line.Text(13, 0);
}

void LxParseLocaleLine(const TLxTableLine& Line, TLxLocale& L) {
    static_cast<TLxLocaleFields&>(L) = TLxLocaleFields();
    L.PrimaryLanguage = Line.Integer(1);
    L.SubLanguage = Line.Integer(2);
    Line.Integer(3);
    // Column 8 is read ahead of its turn because the native texts from column 5 on are converted
    // with this code page.
    L.CodePage = Line.Integer(8);
    const int Cp = L.CodePage;
    L.EnglishLanguage = Line.Text(4, 0);
    L.NativeLanguage = Line.Text(5, Cp);
    L.EnglishCountry = Line.Text(6, 0);
    L.NativeCountry = Line.Text(7, Cp);
    L.MeasurementSystem = static_cast<uint8_t>(Line.Integer(9));
    L.CurrencyString = Line.Text(10, Cp);
    L.CurrencyFormat = static_cast<uint8_t>(Line.Integer(11));
    L.NegativeCurrencyFormat = static_cast<uint8_t>(Line.Integer(12));
    L.ThousandSeparator = Line.Char(13, Cp);
    L.DecimalSeparator = Line.Char(14, Cp);
    L.CurrencyDecimals = static_cast<uint8_t>(Line.Integer(15));
    L.DateSeparator = Line.Char(16, Cp);
    L.ShortDateFormat = Line.Text(17, Cp);
    L.LongDateFormat = Line.Text(18, Cp);
    L.TimeSeparator = Line.Char(19, Cp);
    L.AmString = Line.Text(20, Cp);
    L.PmString = Line.Text(21, Cp);
    L.LeadingZero = Line.Boolean(22);
    L.TimeFormat = static_cast<uint8_t>(Line.Integer(23));
    L.CalendarType = static_cast<uint8_t>(Line.Integer(24));
    L.OptionalCalendar = static_cast<uint8_t>(Line.Integer(25));
    L.FirstDayOfWeek = static_cast<uint8_t>(Line.Integer(26));
    L.FirstWeekOfYear = static_cast<uint8_t>(Line.Integer(27));
    // Column runs on through all four lists: with twelve months and seven days the month names
    // take 28 to 51 and the day names 52 to 65, so the fixed columns resume at 66.
    int Column = 28;
    for (auto* Names : {&L.ShortMonthNames, &L.LongMonthNames})
        for (AnsiString& Name : *Names)
            Name = Line.Text(Column++, Cp);
    for (auto* Names : {&L.ShortDayNames, &L.LongDayNames})
        for (AnsiString& Name : *Names)
            Name = Line.Text(Column++, Cp);
    L.AbbreviatedLanguage = Line.Text(66, Cp);
    L.LocalizedCountry = Line.Text(67, Cp);
    L.TimeMarkerPosition = static_cast<uint8_t>(Line.IntegerOrZero(68));
    L.ISOLanguage = Line.Text(69, Cp);
    L.ISOCountry = Line.Text(70, Cp);
    // A line that ends before column 71 keeps the default flag from the reset above.
    if (Line.Has(71))
        L.Flag = Line.Boolean(71);
    L.Charset = static_cast<uint8_t>(Line.IntegerOrZero(72));
}

bool LxHasContexts(const TLxTableLine& Line, int LanguageCount) {
    // With three languages a flat line has 2 tabs and one with contexts 4, so the limit of 3 parts
    // them. One surplus tab at the end of a flat first line is enough to make it count as having
    // contexts.
    return Line.TabCount() >= LanguageCount;
}

void LxParseTranslationLine(const TLxTableLine& Line, bool HasContexts, const std::vector<int>& CodePages,
                            bool Decode, TLxSourceRow& Row) {
    Row.Native = Line.Text(1, 0, Decode);
    int First = 2;
    if (HasContexts) {
        Row.FormContext = Line.Text(2, 0, Decode);
        Row.ComponentContext = Line.Text(3, 0, Decode);
        First = 4;
    } else {
        Row.FormContext.clear();
        Row.ComponentContext.clear();
    }
    Row.Texts.clear();
    // CodePages sets the number of texts, and entry 0, the native language, is skipped. Language 2
    // is read from column 3 in a flat table and from column 5 with contexts.
    for (size_t Language = 1; Language < CodePages.size(); ++Language)
        Row.Texts.push_back(Line.Text(First + static_cast<int>(Language) - 1, CodePages[Language], Decode));
}
