/*
 * Holds an icon twice: as the bytes of the icon file, which SaveToStream writes back unchanged,
 * and as a decoded image used for size and drawing. LoadFromStream and Assign replace both
 * together and then report the change. Loading checks the file's directory first and only then
 * lets Qt decode it.
 */
#include "framework/Icon.h"

#include "framework/BmpCodec.h"
#include "framework/Canvas.h"
#include "framework/Picture.h"

#include <QImage>

KV_PUBLISHED(TIcon) {}

namespace {

constexpr const char* InvalidIcon = "Icon image is not valid";

// Reads Bytes bytes at At as a little-endian number by starting from the last one: the bytes 10 01
// (hex) give 0x0110. The caller checks that the range lies within Data.
uint32_t ReadLe(const std::vector<uint8_t>& Data, size_t At, int Bytes) {
    uint32_t Value = 0;
    for (int i = Bytes - 1; i >= 0; --i)
        Value = Value << 8 | Data[At + size_t(i)];
    return Value;
}

// The header and directory of an icon file, checked against the data before the image decoder sees it.
void CheckIconFile(const std::vector<uint8_t>& Data) {
    if (Data.size() < 6 || ReadLe(Data, 0, 2) != 0 || ReadLe(Data, 2, 2) != 1)
        throw EInvalidGraphic(InvalidIcon);
    const size_t Count = ReadLe(Data, 4, 2);
    // The directory has 16 bytes per image after a 6-byte header, so a file with two images needs
    // at least 38 bytes.
    if (Count == 0 || Data.size() < 6 + Count * 16)
        throw EInvalidGraphic(InvalidIcon);
    for (size_t i = 0; i < Count; ++i) {
        const uint64_t Size = ReadLe(Data, 6 + i * 16 + 8, 4);
        const uint64_t Offset = ReadLe(Data, 6 + i * 16 + 12, 4);
        // Image data must lie behind the directory and inside the file. The fields are 32 bits
        // wide but are added as 64-bit values, so Offset + Size cannot wrap round and pass the
        // test.
        if (Size == 0 || Offset < 6 + Count * 16 || Offset + Size > Data.size())
            throw EInvalidGraphic(InvalidIcon);
    }
}

const struct TIconRegistration {
    TIconRegistration() { TPicture::RegisterFileFormat("ico", "Icon", TIcon::StaticClassInfo()); }
} Registration;

} // namespace

TIcon::TIcon() : FImage(std::make_unique<QImage>()) {
    SetTransparent(true);
}

TIcon::~TIcon() = default;

void TIcon::Assign(TPersistent* Source) {
    if (Source == nullptr) {
        FData.clear();
        *FImage = QImage();
        Changed(this);
    } else if (auto* Icon = dynamic_cast<TIcon*>(Source)) {
        if (Icon != this) {
            FData = Icon->FData;
            *FImage = *Icon->FImage;
            Changed(this);
        }
    } else {
        TGraphic::Assign(Source);
    }
}

bool TIcon::Empty() const {
    return FImage->isNull();
}

int TIcon::Width() const {
    return FImage->width();
}

int TIcon::Height() const {
    return FImage->height();
}

void TIcon::SetWidth(int) {
    throw EInvalidGraphicOperation("Cannot change the size of an icon");
}

void TIcon::SetHeight(int) {
    throw EInvalidGraphicOperation("Cannot change the size of an icon");
}

void TIcon::Draw(TCanvas* Canvas, const TRect& R) {
    if (!Empty() && Canvas != nullptr)
        Canvas->DrawImage(R, *FImage, TRect{0, 0, Width(), Height()}, clNone);
}

void TIcon::LoadFromStream(TStream& Stream) {
    const int64_t Count = Stream.Size() - Stream.Position();
    std::vector<uint8_t> Data(size_t(std::max<int64_t>(Count, 0)));
    Stream.ReadBuffer(Data.data(), int64_t(Data.size()));
    CheckIconFile(Data);
    QImage Image = QImage::fromData(Data.data(), int(Data.size()), "ICO");
    if (Image.isNull() || Image.width() > MaxBitmapDimension || Image.height() > MaxBitmapDimension)
        throw EInvalidGraphic(InvalidIcon);
    // Reading, checking and decoding worked on local variables, so an exception raised there
    // leaves the old icon in place.
    FData = std::move(Data);
    *FImage = Image.convertToFormat(QImage::Format_ARGB32);
    Changed(this);
}

void TIcon::SaveToStream(TStream& Stream) {
    if (!FData.empty())
        Stream.WriteBuffer(FData.data(), int64_t(FData.size()));
}

const QImage& TIcon::Image() const {
    return *FImage;
}
