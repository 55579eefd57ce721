/*
 * Exchanges data with the system clipboard through Qt, mapping numeric formats to MIME types.
 * Writes gather in a pending QMimeData: between Open and Close they accumulate and are published
 * together by the outermost Close, while outside such a pair each write is published at once.
 * Reads go straight to the system clipboard, so pending data isn't visible to them until it is
 * published.
 */
#include "framework/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

#include <algorithm>
#include <map>
#include <mutex>

namespace {

constexpr TClipboardFormat FirstNamedFormat = 0xC000;

// Both maps are guarded by Lock and filled together on registration.
struct TFormatNames {
    std::mutex Lock;
    std::map<std::string, TClipboardFormat> Numbers; // by lower-case name
    std::map<TClipboardFormat, std::string> MimeTypes;
};

TFormatNames& Formats() {
    static TFormatNames Names;
    return Names;
}

std::string Lowered(const AnsiString& Name) {
    std::string Lower = Name;
    // Takes unsigned char because tolower is undefined for negative values.
    std::transform(Lower.begin(), Lower.end(), Lower.begin(),
                   [](unsigned char C) { return char(std::tolower(C)); });
    return Lower;
}

QString MimeOf(TClipboardFormat Format) {
    return QString::fromStdString(ClipboardFormatMimeType(Format));
}

} // namespace

TClipboardFormat RegisterClipboardFormat(const AnsiString& Name) {
    TFormatNames& Names = Formats();
    const std::lock_guard Guard(Names.Lock);
    const std::string Key = Lowered(Name);
    if (const auto It = Names.Numbers.find(Key); It != Names.Numbers.end())
        return It->second;
    // Entries are never removed, so the map's size yields the next free number: 0xC000 first, then
    // 0xC001.
    const TClipboardFormat Number = FirstNamedFormat + TClipboardFormat(Names.Numbers.size());
    std::string Mime = "application/x-kestrovane-";
    // Characters other than letters and digits become hyphens, so "My Format" ends in "my-format".
    for (unsigned char C : Key)
        Mime += std::isalnum(C) ? char(C) : '-';
    Names.Numbers[Key] = Number;
    Names.MimeTypes[Number] = Mime;
    return Number;
}

// Yields an empty string for a number that was never registered.
std::string ClipboardFormatMimeType(TClipboardFormat Format) {
    if (Format == CF_BITMAP)
        return "image/bmp";
    TFormatNames& Names = Formats();
    const std::lock_guard Guard(Names.Lock);
    const auto It = Names.MimeTypes.find(Format);
    return It != Names.MimeTypes.end() ? It->second : std::string();
}

TClipboard::TClipboard() = default;
TClipboard::~TClipboard() = default;

void TClipboard::Open() {
    ++FOpenCount;
}

void TClipboard::Close() {
    // A surplus Close is ignored, which keeps the count from going below zero.
    if (FOpenCount == 0)
        return;
    // Nested pairs publish only when the count returns to zero, and only if something was written
    // or cleared; a bare Open and Close leaves the clipboard untouched.
    if (--FOpenCount == 0 && FPending)
        Flush();
}

void TClipboard::Clear() {
    // An empty object rather than null, so that the flush, now or at the last Close, really
    // empties the clipboard.
    FPending = std::make_unique<QMimeData>();
    if (FOpenCount == 0)
        Flush();
}

QMimeData& TClipboard::Pending() {
    if (!FPending)
        FPending = std::make_unique<QMimeData>();
    return *FPending;
}

void TClipboard::Flush() {
    // The system clipboard takes ownership, hence release; FPending is null afterwards and the
    // next write starts afresh.
    QApplication::clipboard()->setMimeData(FPending.release());
}

bool TClipboard::HasFormat(TClipboardFormat Format) const {
    const QMimeData* Data = QApplication::clipboard()->mimeData();
    if (Data == nullptr)
        return false;
    // Bitmaps are asked for as images, so any picture type Qt recognises counts, not just one MIME
    // type.
    return Format == CF_BITMAP ? Data->hasImage() : Data->hasFormat(MimeOf(Format));
}

std::string TClipboard::GetAsData(TClipboardFormat Format) const {
    const QMimeData* Data = QApplication::clipboard()->mimeData();
    if (Data == nullptr || Format == CF_BITMAP)
        return {};
    const QByteArray Bytes = Data->data(MimeOf(Format));
    return std::string(Bytes.constData(), size_t(Bytes.size()));
}

void TClipboard::SetAsData(TClipboardFormat Format, const std::string& Data) {
    SetAsMimeData(ClipboardFormatMimeType(Format), Data);
}

void TClipboard::SetAsMimeData(const std::string& MimeType, const std::string& Data) {
    if (FOpenCount == 0)
        FPending.reset();
    Pending().setData(QString::fromStdString(MimeType), QByteArray(Data.data(), qsizetype(Data.size())));
    if (FOpenCount == 0)
        Flush();
}

bool TClipboard::GetBitmap(TBitmap* Bitmap) const {
    const QMimeData* Data = QApplication::clipboard()->mimeData();
    if (Data == nullptr || !Data->hasImage())
        return false;
    // RGB32 takes four bytes per pixel, matching pf32bit and the Width * 4 bytes copied per row.
    const QImage Image = qvariant_cast<QImage>(Data->imageData()).convertToFormat(QImage::Format_RGB32);
    if (Image.isNull())
        return false;
    Bitmap->SetPixelFormat(pf32bit);
    Bitmap->SetSize(Image.width(), Image.height());
    // Rows are copied singly, so the two images needn't share the same line padding.
    for (int Y = 0; Y < Image.height(); ++Y)
        std::copy_n(Image.constScanLine(Y), Image.width() * 4, Bitmap->ScanLine(Y));
    return true;
}

void TClipboard::SetBitmap(TBitmap* Bitmap) {
    if (FOpenCount == 0)
        FPending.reset();
    Pending().setImageData(Bitmap->Image());
    if (FOpenCount == 0)
        Flush();
}

// A single shared instance, so nested Open calls from different callers count together.
TClipboard* Clipboard() {
    static TClipboard Instance;
    return &Instance;
}
