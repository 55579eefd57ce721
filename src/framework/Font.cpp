/*
 * Keeps a font's attributes and turns them into a QFont on demand. A setter that gets a new value
 * calls Changed, which drops the cached QFont and raises OnChange; Handle builds the next one when
 * it is asked for. The face name passes through SubstituteFontFamily, which tries the table, then
 * the installed families, then a default chosen by pitch, and remembers the answer. The lookup
 * uses Qt's font database, so the QGuiApplication must exist before the first call of Handle.
 */
#include "framework/Font.h"

#include "framework/QtText.h"
#include "rtl/SysUtils.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

namespace {

// Family is used if it is installed; otherwise Fallback is returned without checking that it is
// there.
struct TFaceFamily {
    std::string_view Face;
    std::string_view Family;
    std::string_view Fallback;
};

constexpr std::string_view Sans = "Liberation Sans";
constexpr std::string_view Serif = "Liberation Serif";
constexpr std::string_view Mono = "Liberation Mono";

constexpr TFaceFamily FaceFamilies[] = {
    {"MS Sans Serif", Sans, "DejaVu Sans"},
    {"Microsoft Sans Serif", Sans, "DejaVu Sans"},
    {"MS Shell Dlg", Sans, "DejaVu Sans"},
    {"MS Shell Dlg 2", Sans, "DejaVu Sans"},
    {"Arial", Sans, "DejaVu Sans"},
    {"Helvetica", Sans, "DejaVu Sans"},
    {"Tahoma", Sans, "DejaVu Sans"},
    {"Verdana", Sans, "DejaVu Sans"},
    {"Segoe UI", Sans, "DejaVu Sans"},
    {"System", Sans, "DejaVu Sans"},
    {"Small Fonts", Sans, "DejaVu Sans"},
    {"Arial Narrow", "Liberation Sans Narrow", "DejaVu Sans Condensed"},
    {"Times New Roman", Serif, "DejaVu Serif"},
    {"Times", Serif, "DejaVu Serif"},
    {"MS Serif", Serif, "DejaVu Serif"},
    {"Courier New", Mono, "DejaVu Sans Mono"},
    {"Courier", Mono, "DejaVu Sans Mono"},
    {"Fixedsys", Mono, "DejaVu Sans Mono"},
    {"Terminal", Mono, "DejaVu Sans Mono"},
    {"Lucida Console", Mono, "DejaVu Sans Mono"},
};

bool SameText(std::string_view A, std::string_view B) {
    // The casts matter: tolower is undefined for negative values, which a plain char above 127 can
    // have.
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return std::tolower(static_cast<unsigned char>(X)) ==
                      std::tolower(static_cast<unsigned char>(Y));
           });
}

bool Installed(std::string_view Family) {
    // Read once, at the first call, so a font installed while the program runs is not noticed.
    static const QStringList Families = QFontDatabase::families();
    return Families.contains(QString::fromUtf8(Family.data(), qsizetype(Family.size())), Qt::CaseInsensitive);
}

std::string_view Available(std::string_view Family, std::string_view Fallback) {
    return Installed(Family) ? Family : Fallback;
}

std::string Resolve(const AnsiString& Name, TFontPitch Pitch) {
    // The table comes before the installed families, so Arial is painted with Liberation Sans or
    // DejaVu Sans even where Arial itself is installed. The pitch plays no part in a match here.
    for (const TFaceFamily& Entry : FaceFamilies)
        if (SameText(Name, Entry.Face))
            return std::string(Available(Entry.Family, Entry.Fallback));
    if (!Name.empty() && Installed(Name))
        return Name;
    return std::string(Pitch == fpFixed ? Available(Mono, "DejaVu Sans Mono")
                                        : Available(Sans, "DejaVu Sans"));
}

} // namespace

AnsiString SubstituteFontFamily(const AnsiString& Name, TFontPitch Pitch) {
    static std::map<std::pair<AnsiString, TFontPitch>, std::string> Cache;
    // The pitch belongs to the key because an unknown name resolves to a monospaced face for
    // fpFixed and to a sans face otherwise.
    auto Key = std::make_pair(Name, Pitch);
    auto Found = Cache.find(Key);
    if (Found == Cache.end())
        Found = Cache.emplace(Key, Resolve(Name, Pitch)).first;
    return Found->second;
}

KV_PUBLISHED(TFont) {
    KV_PROPERTY(Charset).Default(DEFAULT_CHARSET);
    KV_PROPERTY(Color).Default(clWindowText);
    KV_PROPERTY(Height);
    KV_PROPERTY(Name);
    KV_PROPERTY(Pitch).Default(fpDefault);
    // Height holds the size; a stream that names both sets Height last wins either way.
    KV_PROPERTY(Size).Stored(false);
    KV_PROPERTY(Style).Default(0);
}

TFont::TFont() = default;
TFont::~TFont() = default;

void TFont::Assign(TPersistent* Source) {
    // The fields are copied directly rather than through the setters, so OnChange is raised once,
    // and even when nothing differs. OnChange itself is not copied: the target keeps its own
    // handler.
    if (auto* Font = dynamic_cast<TFont*>(Source)) {
        FName = Font->FName;
        FHeight = Font->FHeight;
        FStyle = Font->FStyle;
        FColor = Font->FColor;
        FCharset = Font->FCharset;
        FPitch = Font->FPitch;
        FOrientation = Font->FOrientation;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TFont::SetName(const AnsiString& Value) {
    // An empty name is ignored and the former face stays.
    if (Value.empty() || Value == FName)
        return;
    FName = Value;
    Changed();
}

int TFont::Size() const {
    // Height -11 gives 8.25 and so size 8; SetSize(8) gives 10.67 and so height -11 again. A
    // positive cell height yields a negative size.
    return -MulDiv(FHeight, 72, PixelsPerInch);
}

void TFont::SetSize(int Value) {
    SetHeight(-MulDiv(Value, PixelsPerInch, 72));
}

void TFont::SetHeight(int Value) {
    if (Value == FHeight)
        return;
    FHeight = Value;
    Changed();
}

void TFont::SetStyle(TFontStyles Value) {
    if (Value == FStyle)
        return;
    FStyle = Value;
    Changed();
}

void TFont::SetColor(TColor Value) {
    if (Value == FColor)
        return;
    FColor = Value;
    Changed();
}

void TFont::SetCharset(TFontCharset Value) {
    if (Value == FCharset)
        return;
    FCharset = Value;
    Changed();
}

void TFont::SetPitch(TFontPitch Value) {
    if (Value == FPitch)
        return;
    FPitch = Value;
    Changed();
}

void TFont::SetOrientation(int Value) {
    if (Value == FOrientation)
        return;
    FOrientation = Value;
    Changed();
}

void TFont::Changed() {
    // The cache goes first, so that a handler calling Handle gets the new font. References
    // returned by Handle earlier are invalid from here on.
    FHandle.reset();
    if (OnChange)
        OnChange(this);
}

const QFont& TFont::Handle() const {
    if (FHandle)
        return *FHandle;
    auto Font = std::make_unique<QFont>();
    // Orientation and charset are not passed to the QFont; code that paints turned text must apply
    // Orientation itself.
    Font->setFamilies({AnsiToQString(SubstituteFontFamily(FName, FPitch))});
    // Without font merging, Qt does not take missing characters from other families.
    Font->setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    Font->setHintingPreference(QFont::PreferFullHinting);
    Font->setKerning(false);
    Font->setBold(FStyle.Contains(fsBold));
    Font->setItalic(FStyle.Contains(fsItalic));
    Font->setUnderline(FStyle.Contains(fsUnderline));
    Font->setStrikeOut(FStyle.Contains(fsStrikeOut));
    // Height 0 asks for the default size.
    const int Height = FHeight == 0 ? 11 : FHeight;
    // A negative height is the em size itself: -11 becomes 11 pixels. Height 0 was replaced by a
    // positive 11 and so takes the other branch.
    if (Height < 0) {
        Font->setPixelSize(-Height);
    } else {
        // A cell height: scale the em so that ascent plus descent come to the asked height.
        Font->setPixelSize(Height);
        const int Cell = QFontMetrics(*Font).height();
        // If height 11 measures a cell of 13 at 11 pixels, the em becomes 11 * 11 / 13, rounded to
        // 9. The lower limit of 1 is needed because Qt rejects a pixel size of zero.
        Font->setPixelSize(std::max(1, Cell > 0 ? MulDiv(Height, Height, Cell) : Height));
    }
    FHandle = std::move(Font);
    return *FHandle;
}
