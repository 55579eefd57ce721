/*
 * Maps locale ids to POSIX locale names and reads the matching conventions out of glibc. A
 * constant table drives both directions: the environment gives a name that LocaleIdOf turns into
 * an id, and PosixName turns an id back into a name that TLoadedLocale opens. Query then copies
 * the items into the caller's fields, turning strftime patterns into pictures and glibc's
 * numbering into that of Windows. Locales are opened as separate objects and the process locale is
 * not switched. The environment is read afresh on each request for a default.
 */
#include "localisation/SystemLocale.h"

#include "localisation/Lxcommon.h"
#include "localisation/Lxi18n.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace {

// Id holds the language id without a sort id, so a full locale id has to be masked to 16 bits
// before it is compared.
struct TLocaleName {
    int Id;
    const char* Posix;
};

// The locale ids this system knows, each with the POSIX locale that carries its data. A language's first
// entry is its main country.
constexpr TLocaleName LocaleNames[] = {
    {0x0401, "ar_SA"},       {0x0402, "bg_BG"}, {0x0403, "ca_ES"}, {0x0404, "zh_TW"}, {0x0804, "zh_CN"},
    {0x0C04, "zh_HK"},       {0x1004, "zh_SG"}, {0x0405, "cs_CZ"}, {0x0406, "da_DK"}, {0x0407, "de_DE"},
    {0x0807, "de_CH"},       {0x0C07, "de_AT"}, {0x1007, "de_LU"}, {0x0408, "el_GR"}, {0x0409, "en_US"},
    {0x0809, "en_GB"},       {0x0C09, "en_AU"}, {0x1009, "en_CA"}, {0x1409, "en_NZ"}, {0x1809, "en_IE"},
    {0x0C0A, "es_ES"},       {0x080A, "es_MX"}, {0x040B, "fi_FI"}, {0x040C, "fr_FR"}, {0x080C, "fr_BE"},
    {0x0C0C, "fr_CA"},       {0x100C, "fr_CH"}, {0x140C, "fr_LU"}, {0x040D, "he_IL"}, {0x040E, "hu_HU"},
    {0x040F, "is_IS"},       {0x0410, "it_IT"}, {0x0810, "it_CH"}, {0x0411, "ja_JP"}, {0x0412, "ko_KR"},
    {0x0413, "nl_NL"},       {0x0813, "nl_BE"}, {0x0414, "nb_NO"}, {0x0814, "nn_NO"}, {0x0415, "pl_PL"},
    {0x0416, "pt_BR"},       {0x0816, "pt_PT"}, {0x0418, "ro_RO"}, {0x0419, "ru_RU"}, {0x041A, "hr_HR"},
    {0x081A, "sr_RS@latin"}, {0x0C1A, "sr_RS"}, {0x041B, "sk_SK"}, {0x041C, "sq_AL"}, {0x041D, "sv_SE"},
    {0x081D, "sv_FI"},       {0x041E, "th_TH"}, {0x041F, "tr_TR"}, {0x0421, "id_ID"}, {0x0422, "uk_UA"},
    {0x0423, "be_BY"},       {0x0424, "sl_SI"}, {0x0425, "et_EE"}, {0x0426, "lv_LV"}, {0x0427, "lt_LT"},
    {0x042A, "vi_VN"},       {0x042D, "eu_ES"}, {0x0436, "af_ZA"}, {0x0438, "fo_FO"}, {0x0439, "hi_IN"},
    {0x043E, "ms_MY"},       {0x0441, "sw_KE"},
};

// LocaleIdOf falls back to this id when no table entry has the wanted language.
constexpr int EnglishUnitedStates = 0x0409;

// "fr_BE.UTF-8@euro" -> language "fr", country "BE", modifier "euro".
void SplitPosixName(const AnsiString& Name, AnsiString& Language, AnsiString& Country, AnsiString& Modifier) {
    // The modifier is taken off first because it follows the codeset; cutting at the dot first
    // would lose it. A missing '@', '.' or '_' makes find return npos, and substr(0, npos) then
    // keeps the whole text. "C" therefore gives language "C" with empty country and modifier.
    AnsiString Rest = Name;
    size_t At = Rest.find('@');
    Modifier = At == AnsiString::npos ? "" : Rest.substr(At + 1);
    Rest = Rest.substr(0, At);
    Rest = Rest.substr(0, Rest.find('.'));
    size_t Underscore = Rest.find('_');
    Language = Rest.substr(0, Underscore);
    Country = Underscore == AnsiString::npos ? "" : Rest.substr(Underscore + 1);
}

// The order of Names is the order of precedence. A variable that is set but empty counts as unset
// and the next one is tried; with none left the result is empty.
AnsiString EnvLocale(std::initializer_list<const char*> Names) {
    for (const char* Name : Names)
        if (const char* Value = std::getenv(Name); Value != nullptr && *Value != '\0')
            return Value;
    return {};
}

// A loaded glibc locale, freed with the object.
class TLoadedLocale {
public:
    // Tries up to three spellings and keeps the first that glibc loads. For "sr_RS@latin" these
    // are "sr_RS.UTF-8@latin", "sr_RS.utf8@latin" and "sr_RS@latin"; the codeset has to stand
    // before the modifier, which is why the name is taken apart first. If none loads, FLocale
    // stays null and Loaded returns false.
    explicit TLoadedLocale(const AnsiString& Posix) {
        AnsiString Language, Country, Modifier;
        SplitPosixName(Posix, Language, Country, Modifier);
        AnsiString Base = Language + "_" + Country;
        AnsiString Suffix = Modifier.empty() ? "" : "@" + Modifier;
        for (const AnsiString& Name : {Base + ".UTF-8" + Suffix, Base + ".utf8" + Suffix, Base + Suffix}) {
            FLocale = newlocale(LC_ALL_MASK, Name.c_str(), static_cast<locale_t>(nullptr));
            if (FLocale != static_cast<locale_t>(nullptr))
                break;
        }
    }
    ~TLoadedLocale() {
        if (FLocale != static_cast<locale_t>(nullptr))
            freelocale(FLocale);
    }
    // The destructor frees the handle, so a copy would free it a second time.
    TLoadedLocale(const TLoadedLocale&) = delete;
    TLoadedLocale& operator=(const TLoadedLocale&) = delete;

    // Has to be true before Text or Byte is called, since both hand FLocale to nl_langinfo_l
    // unchecked.
    bool Loaded() const { return FLocale != static_cast<locale_t>(nullptr); }
    // An item as Windows-1252 text.
    AnsiString Text(nl_item Item) const {
        // The bytes are in the locale's own charset, which need not be UTF-8 when the spelling
        // without a codeset was the one loaded, so the charset is asked of the same locale.
        return LxCharsetToCp1252(nl_langinfo_l(Item, FLocale), nl_langinfo_l(CODESET, FLocale));
    }
    // A numeric item that glibc hands out as the first byte of its string.
    int Byte(nl_item Item) const { return static_cast<unsigned char>(*nl_langinfo_l(Item, FLocale)); }

private:
    locale_t FLocale = static_cast<locale_t>(nullptr);
};

// An empty item becomes a space, so a locale without a thousands separator reports ' '.
char FirstChar(const AnsiString& Text) {
    return Text.empty() ? ' ' : Text[0];
}

// The Windows numbering of currency layouts from the position of the symbol and the space.
uint8_t CurrencyFormat(bool SymbolFirst, bool Space) {
    // Bit 0 says the symbol comes last and bit 1 that a space separates it: "1 $" gives 1 + 2 = 3.
    return static_cast<uint8_t>((SymbolFirst ? 0 : 1) + (Space ? 2 : 0));
}

// Looks up the Windows number for a negative amount from three glibc items. SignPosition picks the
// row, and the column is numbered as in CurrencyFormat. With the symbol last, a space and sign
// position 1, this is row 1, column 3, giving 8 for "-1 $".
uint8_t NegativeCurrencyFormat(bool SymbolFirst, bool Space, int SignPosition) {
    // Rows: sign position 0 (parentheses) to 4; columns: symbol first/last, without/with a space.
    static constexpr uint8_t Table[5][4] = {
        {0, 4, 14, 15}, // ($1)   (1$)   ($ 1)  (1 $)
        {1, 5, 9, 8},   // -$1    -1$    -$ 1   -1 $
        {3, 7, 11, 10}, // $1-    1$-    $ 1-   1 $-
        {1, 6, 9, 13},  // -$1    1-$    -$ 1   1- $
        {2, 7, 12, 10}, // $-1    1$-    $ -1   1 $-
    };
    // glibc reports an unspecified position as a value outside 0 to 4; it is treated as 1, the
    // sign in front, which also keeps the index inside the table.
    int Row = SignPosition >= 0 && SignPosition <= 4 ? SignPosition : 1;
    return Table[Row][(SymbolFirst ? 0 : 1) + (Space ? 2 : 0)];
}

bool IsTimeDirective(char C) {
    return AnsiString("HIklMSpPrRTXZz").find(C) != AnsiString::npos;
}

// The date part of glibc's date(1) format: time and zone directives go with the text before them, and the
// day and month names are the long ones.
AnsiString LongDatePattern(const AnsiString& DateTimePattern) {
    // Pending holds literal text until the next directive decides its fate: a date directive
    // writes it out, a time directive discards it. "%a %d %b %Y %T %Z" becomes "%A %d %B %Y", as
    // the spaces before %T and %Z go with them. Text after the last directive is never written.
    AnsiString Result, Pending;
    for (size_t I = 0; I < DateTimePattern.size(); ++I) {
        if (DateTimePattern[I] != '%' || I + 1 >= DateTimePattern.size()) {
            Pending += DateTimePattern[I];
            continue;
        }
        size_t Start = I++;
        // Padding flags are skipped to find the directive letter but stay in the copied text, so
        // "%-d" reaches PictureFromStrftime intact.
        while (I < DateTimePattern.size() && (DateTimePattern[I] == '-' || DateTimePattern[I] == '_'))
            ++I;
        char C = DateTimePattern[I];
        if (IsTimeDirective(C)) {
            Pending.clear();
            continue;
        }
        Result += Pending;
        Pending.clear();
        AnsiString Directive = DateTimePattern.substr(Start, I - Start + 1);
        if (C == 'a')
            Directive = "%A";
        else if (C == 'b' || C == 'h')
            Directive = "%B";
        Result += Directive;
    }
    return Result;
}

} // namespace

namespace SystemLocale {

// The sort id is masked off, so 0x10407 is looked up as 0x0407 and gives "de_DE". The neutral and
// default ids 0, 1024 and 2048 are not in the table; a default has to be resolved to a concrete id
// first.
AnsiString PosixName(int LocaleId) {
    int LangId = LocaleId & 0xFFFF;
    for (const TLocaleName& Entry : LocaleNames)
        if (Entry.Id == LangId)
            return Entry.Posix;
    return {};
}

// Searches the table twice. The first pass wants language, country and modifier to match, which
// tells "sr_RS@latin" from "sr_RS"; the codeset plays no part. The second takes the first entry of
// the language, so "fr_MA" gives 0x040C and a bare "en" gives 0x0409. The order of the table
// therefore matters.
int LocaleIdOf(const AnsiString& Name) {
    AnsiString Language, Country, Modifier;
    SplitPosixName(Name, Language, Country, Modifier);
    AnsiString Wanted = Language + "_" + Country + (Modifier.empty() ? "" : "@" + Modifier);
    for (const TLocaleName& Entry : LocaleNames)
        if (Wanted == Entry.Posix)
            return Entry.Id;
    for (const TLocaleName& Entry : LocaleNames)
        if (AnsiString(Entry.Posix).starts_with(Language + "_") && !Language.empty())
            return Entry.Id;
    return EnglishUnitedStates;
}

int UserDefaultLocaleId() {
    return LocaleIdOf(EnvLocale({"LC_ALL", "LC_MESSAGES", "LANG"}));
}

int SystemDefaultLocaleId() {
    return LocaleIdOf(EnvLocale({"LANG"}));
}

// The modifier is dropped, so 0x081A and 0x0C1A both give "sr" and "RS". An unknown id gives two
// empty strings.
TSystemLocaleNames IsoNames(int LocaleId) {
    AnsiString Language, Country, Modifier;
    SplitPosixName(PosixName(LocaleId), Language, Country, Modifier);
    return {Language, Country};
}

// Both ways to fail come before the first write to Data, so the caller's fields are untouched when
// it returns false.
bool Query(int LocaleId, TLxLocaleFields& Data) {
    AnsiString Posix = PosixName(LocaleId);
    if (Posix.empty())
        return false;
    TLoadedLocale L(Posix);
    if (!L.Loaded())
        return false;
    TSystemLocaleNames Iso = IsoNames(LocaleId);
    Data.ISOLanguage = Iso.Language;
    Data.ISOCountry = Iso.Country;
    Data.LocalizedCountry = L.Text(_NL_IDENTIFICATION_TERRITORY);
    Data.EnglishLanguage = L.Text(_NL_IDENTIFICATION_LANGUAGE);
    Data.EnglishCountry = L.Text(_NL_IDENTIFICATION_TERRITORY);
    Data.NativeLanguage = L.Text(_NL_ADDRESS_LANG_NAME);
    Data.NativeCountry = L.Text(_NL_ADDRESS_COUNTRY_NAME);
    Data.AbbreviatedLanguage = L.Text(_NL_ADDRESS_LANG_TERM);
    // The cast matters: Windows-1252 letters above 0x7F are negative in a signed char, and toupper
    // is undefined for those.
    for (char& C : Data.AbbreviatedLanguage)
        C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    // glibc stores 1 for metric and 2 for US; the field holds 0 and 1 for these.
    Data.MeasurementSystem = L.Byte(_NL_MEASUREMENT_MEASUREMENT) == 2 ? 1 : 0;
    Data.CurrencyString = L.Text(__CURRENCY_SYMBOL);
    Data.CurrencyFormat = CurrencyFormat(L.Byte(__P_CS_PRECEDES) == 1, L.Byte(__P_SEP_BY_SPACE) != 0);
    Data.NegativeCurrencyFormat = NegativeCurrencyFormat(
        L.Byte(__N_CS_PRECEDES) == 1, L.Byte(__N_SEP_BY_SPACE) != 0, L.Byte(__N_SIGN_POSN));
    int Digits = L.Byte(__FRAC_DIGITS);
    // 127 is CHAR_MAX, which marks a number the locale leaves unspecified; two decimals are
    // assumed then.
    Data.CurrencyDecimals = static_cast<uint8_t>(Digits == 127 ? 2 : Digits);
    Data.ThousandSeparator = FirstChar(L.Text(__THOUSANDS_SEP));
    Data.DecimalSeparator = FirstChar(L.Text(__DECIMAL_POINT));

    AnsiString ShortDate = L.Text(D_FMT);
    Data.ShortDateFormat = PictureFromStrftime(ShortDate);
    // The time part has to go while the text is still a strftime pattern, because the conversion
    // to a picture loses the directives that mark it.
    Data.LongDateFormat = PictureFromStrftime(LongDatePattern(L.Text(_DATE_FMT)));
    Data.DateSeparator = ' ';
    for (size_t I = 0; I < ShortDate.size(); ++I) {
        if (ShortDate[I] == '%') {
            ++I;
        } else {
            Data.DateSeparator = ShortDate[I];
            break;
        }
    }

    AnsiString Time = L.Text(T_FMT);
    // A clock is taken as 24-hour when the pattern has an hour directive counting to 23; %T and %R
    // contain such an hour.
    Data.TimeFormat = Time.find("%H") != AnsiString::npos || Time.find("%k") != AnsiString::npos ||
                              Time.find("%T") != AnsiString::npos || Time.find("%R") != AnsiString::npos
                          ? 1
                          : 0;
    // For a 12-hour clock the tests below must see the pattern that carries the AM/PM marker, so
    // Time is replaced before them.
    if (Data.TimeFormat == 0 || Time == "%r")
        Time = L.Text(T_FMT_AMPM);
    // %k and %l pad with a space, not a zero, so they do not count here.
    Data.LeadingZero = Time.find("%H") != AnsiString::npos || Time.find("%I") != AnsiString::npos ||
                       Time.find("%T") != AnsiString::npos || Time.find("%R") != AnsiString::npos;
    size_t Marker = Time.find("%p");
    // find_first_of lands on the hour's letter, and the 1 taken off moves back to its '%'. In "%p
    // %I:%M:%S" the marker at 0 is before 3, giving 1; in "%I:%M:%S %p" 9 is not before 0, giving
    // 0.
    Data.TimeMarkerPosition = Marker != AnsiString::npos && Marker < Time.find_first_of("HIkl") - 1 ? 1 : 0;
    Data.TimeSeparator = ':';
    for (size_t I = 0; I + 1 < Time.size(); ++I)
        if (Time[I] == '%' && IsTimeDirective(Time[I + 1]) && I + 2 < Time.size() && Time[I + 2] != '%') {
            Data.TimeSeparator = Time[I + 2];
            break;
        }
    Data.AmString = L.Text(AM_STR);
    Data.PmString = L.Text(PM_STR);

    Data.CalendarType = 1;
    Data.OptionalCalendar = 0;
    // glibc counts from Sunday = 1 (weeks starting on 1997-11-30, a Sunday); Windows from Monday = 0.
    Data.FirstDayOfWeek = static_cast<uint8_t>((L.Byte(_NL_TIME_FIRST_WEEKDAY) + 5) % 7);
    // Converts the days the first week must have in the new year to the Windows code: 7 gives 1
    // (first full week), 4 gives 2 (first four-day week), and 1 gives 0 (the week of 1 January).
    int MinimalDays = L.Byte(_NL_TIME_WEEK_1STWEEK);
    Data.FirstWeekOfYear = MinimalDays >= 7 ? 1 : MinimalDays >= 4 ? 2 : 0;
    // Relies on glibc numbering the twelve month items consecutively.
    for (int M = 0; M < 12; ++M) {
        Data.ShortMonthNames[M] = L.Text(static_cast<nl_item>(ABMON_1 + M));
        Data.LongMonthNames[M] = L.Text(static_cast<nl_item>(MON_1 + M));
    }
    for (int D = 0; D < 7; ++D) { // glibc's day 1 is Sunday
        // Index 0 is Monday here: D = 0 reads item 1, Monday, and D = 6 wraps to item 0, Sunday.
        Data.ShortDayNames[D] = L.Text(static_cast<nl_item>(ABDAY_1 + (D + 1) % 7));
        Data.LongDayNames[D] = L.Text(static_cast<nl_item>(DAY_1 + (D + 1) % 7));
    }
    return true;
}

std::vector<int> KnownLocaleIds() {
    std::vector<int> Ids;
    for (const TLocaleName& Entry : LocaleNames)
        Ids.push_back(Entry.Id);
    return Ids;
}

// Opens every locale in the table to see whether it loads, and frees it before the next. Sorting
// is needed because the table goes by language: 0x0804 stands before 0x0405.
std::vector<int> SupportedLocaleIds() {
    std::vector<int> Ids;
    for (const TLocaleName& Entry : LocaleNames)
        if (TLoadedLocale(Entry.Posix).Loaded())
            Ids.push_back(Entry.Id);
    std::sort(Ids.begin(), Ids.end());
    return Ids;
}

bool IsCodePageSupported(int CodePage) {
    // The system's own code page, also written as 0, is answered without asking iconv. Others are
    // tried by opening a converter to UTF-8 under a name such as "CP1251"; 1361 goes by the name
    // JOHAB instead.
    if (CodePage == 0 || CodePage == AnsiCodePage)
        return true;
    std::string Name = CodePage == 1361 ? "JOHAB" : "CP" + std::to_string(CodePage);
    iconv_t Cd = iconv_open("UTF-8", Name.c_str());
    if (Cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(Cd);
    return true;
}

// Walks the pattern once, replacing each directive with its picture letters and copying other
// characters. "%-d.%-m.%Y" becomes "d.M.yyyy". A '%' at the very end has no directive and is
// copied as it stands.
AnsiString PictureFromStrftime(const AnsiString& Pattern) {
    AnsiString Result;
    for (size_t I = 0; I < Pattern.size(); ++I) {
        char C = Pattern[I];
        if (C != '%' || I + 1 >= Pattern.size()) {
            // A literal letter could be read as a picture letter such as d or M, so it is put in
            // quotes.
            if (std::isalpha(static_cast<unsigned char>(C)))
                Result += AnsiString("'") + C + "'";
            else
                Result += C;
            continue;
        }
        bool Unpadded = false;
        // Both flags, no padding and padding with spaces, lead to the short form, since neither
        // wants a leading zero.
        while (I + 1 < Pattern.size() && (Pattern[I + 1] == '-' || Pattern[I + 1] == '_')) {
            Unpadded = true;
            ++I;
        }
        switch (Pattern[++I]) {
        case 'd':
            Result += Unpadded ? "d" : "dd";
            break;
        case 'e':
            Result += "d";
            break;
        case 'm':
            Result += Unpadded ? "M" : "MM";
            break;
        case 'y':
            Result += "yy";
            break;
        case 'Y':
            Result += "yyyy";
            break;
        case 'b':
        case 'h':
            Result += "MMM";
            break;
        case 'B':
            Result += "MMMM";
            break;
        case 'a':
            Result += "ddd";
            break;
        case 'A':
            Result += "dddd";
            break;
        case 'H':
            Result += Unpadded ? "H" : "HH";
            break;
        case 'k':
            Result += "H";
            break;
        case 'I':
            Result += Unpadded ? "h" : "hh";
            break;
        case 'l':
            Result += "h";
            break;
        // Case carries the meaning: minutes are lower-case mm, while %m, the month, gives MM.
        case 'M':
            Result += "mm";
            break;
        case 'S':
            Result += "ss";
            break;
        case 'p':
            Result += "tt";
            break;
        case 'D':
            Result += "MM/dd/yy";
            break;
        case 'F':
            Result += "yyyy-MM-dd";
            break;
        case '%':
            Result += '%';
            break;
        default:
            break; // directives without a picture letter are left out
        }
    }
    return Result;
}

} // namespace SystemLocale
