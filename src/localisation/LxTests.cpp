/*
 * Generates pseudo-translations: each test class turns a native text into one that shows how a
 * form copes with other lengths, accents or scripts. The work goes byte by byte in the test's code
 * page, mostly by adding fixed offsets to ASCII letters and digits, with a table for double-byte
 * punctuation. The single-byte test applies its options in a fixed sequence, each step working on
 * the result of the one before. ToLanguage and TestToStr describe a finished test as a language
 * record and as a string of its settings.
 */
#include "localisation/LxTests.h"

#include "localisation/LxLanguage.h"
#include "localisation/Lxcommon.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace {

// These three test plain ASCII ranges whatever the locale, because the offsets added further down
// count on unbroken runs of codes. Bytes from 0x80 up fail all of them.
bool IsDigit(uint8_t C) {
    return C >= '0' && C <= '9';
}
bool IsUpper(uint8_t C) {
    return C >= 'A' && C <= 'Z';
}
bool IsLower(uint8_t C) {
    return C >= 'a' && C <= 'z';
}

// The ASCII punctuation of the double-byte tables: its trail byte after 0x81 in code page 932, and its two
// bytes in code page 950.
struct TPunctuation {
    uint8_t Byte, ShiftJisTrail, Big5Lead, Big5Trail;
};
constexpr TPunctuation Punctuation[] = {
    {0x21, 0x49, 0xA1, 0x54}, {0x22, 0x8D, 0xA1, 0xA7}, {0x23, 0x94, 0xA1, 0xAD}, {0x24, 0x90, 0xA2, 0x43},
    {0x25, 0x93, 0xA2, 0x48}, {0x26, 0x95, 0xA1, 0xAE}, {0x27, 0x8C, 0xA1, 0x41}, {0x28, 0x69, 0xA1, 0x5D},
    {0x29, 0x6A, 0xA1, 0x5E}, {0x2A, 0x96, 0xA1, 0xAF}, {0x2B, 0x7B, 0xA1, 0xCF}, {0x2C, 0x43, 0xA1, 0x4D},
    {0x2D, 0x7C, 0xA1, 0xDF}, {0x2E, 0x44, 0xA1, 0x4F}, {0x2F, 0x5E, 0xA2, 0x41}, {0x3A, 0x46, 0xA1, 0x47},
    {0x3B, 0x47, 0xA1, 0x46}, {0x3C, 0x71, 0xA1, 0xD5}, {0x3D, 0x81, 0xA1, 0xD7}, {0x3E, 0x72, 0xA1, 0xD6},
    {0x3F, 0x48, 0xA1, 0x48}, {0x40, 0x97, 0xA2, 0x4E}, {0x5B, 0x6D, 0xA1, 0xA3}, {0x5C, 0x5F, 0xA2, 0x42},
    {0x5D, 0x6E, 0xA1, 0xA4}, {0x5E, 0x4F, 0xA1, 0x6F}, {0x5F, 0x51, 0xA1, 0xC5}, {0x60, 0x4D, 0xA1, 0x42},
    {0x7B, 0x6F, 0xA1, 0xA1}, {0x7C, 0x62, 0xA1, 0x55}, {0x7D, 0x70, 0xA1, 0xA2}, {0x7E, 0x60, 0xA1, 0x5C},
};

const TPunctuation* PunctuationOf(uint8_t C) {
    for (const TPunctuation& P : Punctuation)
        if (P.Byte == C)
            return &P;
    return nullptr;
}

// One character of the code page in upper or lower case, by the Unicode rules of its character.
char ChangeCase(char C, int CodePage, bool Upper) {
    // Created on the first call and kept for the life of the program. If the locale cannot be had,
    // the handle stays null and every character is returned unchanged.
    static const locale_t Utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    std::u16string Wide = LxStrToWStr(AnsiString(1, C), CodePage);
    if (Wide.size() != 1 || Utf8 == static_cast<locale_t>(nullptr))
        return C;
    wint_t Changed = Upper ? towupper_l(Wide[0], Utf8) : towlower_l(Wide[0], Utf8);
    AnsiString Back = LxWStrToStr(std::u16string(1, static_cast<char16_t>(Changed)), CodePage);
    // A result that is not exactly one byte, or is '?', is taken as having no place in the code
    // page, and the original character is kept.
    return Back.size() == 1 && Back[0] != '?' ? Back[0] : C;
}

// Vowels and the two byte tables run in parallel, so an entry must keep the same position in all
// three. Code pages 1250 and 1252 change only these twelve letters, 1251 and 1253 replace every
// ASCII letter, and other code pages leave the text alone.
void Diacritics(AnsiString& Text, int CodePage) {
    static const char Vowels[] = "AEIOUYaeiouy";
    static const uint8_t Latin2[] = {0xC4, 0xCA, 0xCE, 0xD6, 0xDA, 0xDD, 0xE4, 0xEA, 0xEE, 0xF6, 0xFA, 0xFD};
    static const uint8_t Latin1[] = {0xC4, 0xCA, 0xCF, 0xD6, 0xDC, 0x9F, 0xE4, 0xEA, 0xEF, 0xF6, 0xFC, 0xFF};
    for (char& C : Text) {
        const uint8_t B = static_cast<uint8_t>(C);
        if (CodePage == 1250 || CodePage == 1252) {
            for (int I = 0; I < 12; ++I)
                if (C == Vowels[I])
                    C = static_cast<char>(CodePage == 1250 ? Latin2[I] : Latin1[I]);
        } else if ((CodePage == 1251 || CodePage == 1253) && (IsUpper(B) || IsLower(B))) {
            // The offset moves a letter into the upper half of the code page and keeps its case:
            // in 1251 'A' becomes 65 + 127 = 0xC0 and 'a' becomes 97 + 127 = 0xE0.
            C = static_cast<char>(B + (CodePage == 1251 ? 127 : 128));
        }
    }
}

} // namespace

void TLxTest::ToLanguage(const TLxTest& Test, TLxLanguage& Language) {
    Language.EnglishName = Language.NativeName = Test.GetName();
    Language.PrimaryLanguage = Test.GetPrimary();
    Language.DefaultSub = Test.GetSub();
    Language.Options = 1 << lxloTest;
    if (Test.GetPureASCII())
        Language.Options |= 1 << lxloPureASCII;
}

// The parts stand in a fixed order, so moving one changes what the string says. A single-byte test
// for 1252 with lxstEnclose and lxstUpperCase, '_', 'X' and the percentages 200 to 20 gives
// "01001_X200;100;70;50;30;20;1252". A type not tested for here gives an empty string.
AnsiString TLxTest::TestToStr(const TLxTest& Test) {
    if (auto* Cover = dynamic_cast<const TLxCoverTest*>(&Test))
        return AnsiString(1, Cover->ReplaceChar);
    if (auto* Minimum = dynamic_cast<const TLxMinimumTest*>(&Test))
        return Minimum->Reduction;
    if (auto* Single = dynamic_cast<const TLxSinglebyteTest*>(&Test)) {
        AnsiString Text;
        for (TLxSinglebyteTestOption Option :
             {lxstExpand, lxstEnclose, lxstAlternateCase, lxstDiacritic, lxstUpperCase})
            Text += Single->Options.Contains(Option) ? '1' : '0';
        Text += Single->ExpandChar;
        Text += Single->LastChar;
        for (int Percent : Single->Percentages)
            Text += std::to_string(Percent) + ";";
        return Text + std::to_string(Single->GetCodePage());
    }
    if (auto* Multi = dynamic_cast<const TLxMultibyteTest*>(&Test))
        return std::to_string(Multi->GetCodePage()) + ";" + (Multi->UseDoubleByteChars ? "1" : "0");
    return {};
}

AnsiString TLxCoverTest::Translate(const AnsiString& Text) const {
    return AnsiString(Text.size(), ReplaceChar);
}

AnsiString TLxMinimumTest::Translate(const AnsiString& Text) const {
    if (Text.empty())
        return {};
    if (!Reduction.empty())
        return Reduction;
    // A leading '&' marks the accelerator key and is skipped, so "&File" gives "F", while a lone
    // "&" stays.
    return AnsiString(1, Text[0] == '&' && Text.size() > 1 ? Text[1] : Text[0]);
}

AnsiString TLxSinglebyteTest::Translate(const AnsiString& Text) const {
    AnsiString Result = Text;
    if (Options.Contains(lxstAlternateCase))
        for (size_t I = 0; I < Result.size(); ++I)
            Result[I] = ChangeCase(Result[I], FCodePage, I % 2 == 0);
    // Runs after the alternation and so overrides it when both options are set.
    if (Options.Contains(lxstUpperCase))
        for (char& C : Result)
            C = ChangeCase(C, FCodePage, true);
    // Follows the case steps because it looks for ASCII letters. For 1251 and 1253 it runs even
    // without the option, as the text would otherwise stay in Latin letters.
    if (Options.Contains(lxstDiacritic) || FCodePage == 1251 || FCodePage == 1253)
        Diacritics(Result, FCodePage);
    // Percentages[0] serves lengths up to 5, Percentages[5] those above 50. With 200 percent and
    // lxstEnclose, "OPEN" aims at 4 + 8 = 12, less 2 for the braces: five ExpandChar and LastChar
    // make 10, and the braces bring it to 12.
    if (Options.Contains(lxstExpand)) {
        const int Length = static_cast<int>(Result.size());
        const int Limits[] = {5, 10, 20, 30, 50};
        size_t Bucket = 0;
        while (Bucket < 5 && Length > Limits[Bucket])
            ++Bucket;
        int Target = Length + Length * Percentages[Bucket] / 100;
        if (Options.Contains(lxstEnclose))
            Target -= 2;
        // The check keeps the unsigned fill count from going below 1. LastChar is added even when
        // there is no room for fill, so an empty text still becomes that one character.
        if (Target >= Length + 2)
            Result.append(static_cast<size_t>(Target - Length - 1), ExpandChar);
        Result += LastChar;
    }
    if (Options.Contains(lxstEnclose))
        Result = "{" + Result + "}";
    return Result;
}

int TLxMultibyteTest::GetPrimary() const {
    if (!UseDoubleByteChars)
        return 9;
    switch (FCodePage) {
    case 932:
        return 17;
    case 936:
    case 950:
        return 4;
    case 949:
        return 18;
    default:
        return 9;
    }
}

// Code pages 936 and 950 share primary language 4, so the sub-language is what tells them apart.
int TLxMultibyteTest::GetSub() const {
    if (!UseDoubleByteChars)
        return 0;
    return FCodePage == 936 ? 6 : FCodePage == 950 ? 3 : 0;
}

AnsiString TLxMultibyteTest::GetName() const {
    if (!UseDoubleByteChars)
        return "Test (Multibyte)";
    switch (FCodePage) {
    case 932:
        return "Test (Japanese)";
    case 936:
        return "Test (Simplified Chinese)";
    case 949:
        return "Test (Korean)";
    case 950:
        return "Test (Traditional Chinese)";
    default:
        return {};
    }
}

AnsiString TLxMultibyteTest::Translate(const AnsiString& Text) const {
    if (!UseDoubleByteChars || (FCodePage != 932 && FCodePage != 936 && FCodePage != 949 && FCodePage != 950))
        return Text;
    AnsiString Result;
    auto Pair = [&Result](int Lead, int Trail) {
        Result += static_cast<char>(Lead);
        Result += static_cast<char>(Trail);
    };
    for (char Char : Text) {
        const uint8_t C = static_cast<uint8_t>(Char);
        const TPunctuation* P = PunctuationOf(C);
        if (FCodePage == 932) {
            // Digits and capitals share one offset: '0' gives 0x82 0x4F and 'A' gives 0x82 0x60.
            // Small letters need one more, so 'a' gives 0x82 0x81. A space is not in the table and
            // stays a single byte here.
            if (IsDigit(C) || IsUpper(C))
                Pair(0x82, C + 31);
            else if (IsLower(C))
                Pair(0x82, C + 32);
            else if (P != nullptr)
                Pair(0x81, P->ShiftJisTrail);
            else
                Result += Char;
        } else if (FCodePage == 950) {
            if (IsDigit(C))
                Pair(0xA2, C + 127);
            else if (IsLower(C))
                Pair(0xA2, C + 136);
            else if (IsUpper(C))
                Pair(0xA2, C + 142);
            else if (C == ' ')
                Pair(0xA1, 0x40);
            else if (P != nullptr)
                Pair(P->Big5Lead, P->Big5Trail);
            else
                Result += Char;
        } else {
            // For 936 and 949 the table only tells whether C is punctuation; its bytes are not
            // used. The trail byte is C with the high bit set, so 'A' gives 0xA3 0xC1.
            if (IsDigit(C) || IsUpper(C) || IsLower(C) || P != nullptr)
                Pair(0xA3, C + 128);
            else if (C == ' ')
                Pair(0xA1, 0xA1);
            else
                Result += Char;
        }
    }
    return Result;
}

AnsiString TLxBidirectionalTest::Translate(const AnsiString& Text) const {
    if (FCodePage != 1255 && FCodePage != 1256)
        return Text;
    AnsiString Result = Text;
    for (char& C : Result) {
        const uint8_t B = static_cast<uint8_t>(C);
        // Both cases land on the same byte, as Hebrew and Arabic have no capitals: in 1255 'a' is
        // 97 + 127 and 'A' is 65 + 159, both 0xE0; in 1256 both give 0xC1. Digits, spaces and
        // punctuation stay, and the order of the bytes is not reversed.
        if (IsLower(B))
            C = static_cast<char>(B + (FCodePage == 1255 ? 127 : 96));
        else if (IsUpper(B))
            C = static_cast<char>(B + (FCodePage == 1255 ? 159 : 128));
    }
    return Result;
}
