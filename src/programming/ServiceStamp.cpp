/*
 * Finds placeholder fields in a firmware image by their marker bytes and overwrites them with
 * service data of fixed width. Both entry points search for the same data marker, and stamping
 * writes over it, so the variant texts have to be read before the image is stamped. The functions
 * keep no state: offsets are searched anew in each call.
 */
#include "programming/ServiceStamp.h"

#include "programming/ProgrammingProcedure.h"

#include <algorithm>
#include <cstring>

namespace ServiceStamp {

namespace {

const std::uint8_t DataMarker[] = {Separator, 'N', 'u', 'm', 'S', 'e', 'r', '#', '#', '#',      '#', '#', '#',
                                   Separator, 'D', 'a', 't', 'a', 'S', 'c', 'a', '#', Separator};
const char AddressMarker[] = "Add_VAVI##";
constexpr int VariantReach = 100;

int Find(const std::vector<std::uint8_t>& Image, int Length, const std::uint8_t* Pattern, int Size) {
    // A Length beyond the vector is cut to its size, so the search stays inside the image.
    const int Count = std::clamp(Length, 0, int(Image.size()));
    const std::uint8_t* Found = ProgrammingProcedure::FindPattern(Image.data(), Count, true, Size, Pattern);
    return Found ? int(Found - Image.data()) : -1;
}

int FindData(const std::vector<std::uint8_t>& Image, int Length) {
    return Find(Image, Length, DataMarker, int(sizeof DataMarker));
}

// The bytes from From up to the next separator (or the end).
AnsiString TextFrom(const std::vector<std::uint8_t>& Image, std::size_t From, std::size_t End) {
    AnsiString Text;
    for (std::size_t i = From; i < End && Image[i] != Separator; ++i)
        Text += char(Image[i]);
    return Text;
}

} // namespace

bool FindVariant(const std::vector<std::uint8_t>& Image, int Length, TVariant& Variant) {
    const int Field = FindData(Image, Length);
    if (Field < 0)
        return false;
    int Seen = 0;
    int Third = -1;
    // The walk starts before the marker's own leading separator. With separators at 40, 52 and 59
    // and the field at 60, Third becomes 40, Text1 is bytes 41 to 51 and Text2 bytes 53 to 58.
    for (int i = Field - 1; i >= std::max(0, Field - VariantReach) && Third < 0; --i)
        if (Image[std::size_t(i)] == Separator && ++Seen == 3)
            Third = i;
    if (Third < 0)
        return false;
    Variant.DataField = Field;
    Variant.Text1 = TextFrom(Image, std::size_t(Third) + 1, std::size_t(Field));
    Variant.Text2 = TextFrom(Image, std::size_t(Third) + 2 + Variant.Text1.size(), std::size_t(Field));
    return true;
}

bool Stamp(std::vector<std::uint8_t>& Image, int Length, const TServiceData& Data) {
    const int Address = Find(Image, Length, reinterpret_cast<const std::uint8_t*>(AddressMarker),
                             int(std::strlen(AddressMarker)));
    const int Field = FindData(Image, Length);
    // All checks come before the first write, which keeps a refused image unchanged.
    if (Address < 0 || Field < 0 || Data.Address.size() > 3)
        return false;
    // The zero ends the text inside the longer placeholder: "12" writes three bytes and leaves the
    // rest of the marker behind it.
    const AnsiString AddressBytes = Data.Address + '\0';
    std::copy(AddressBytes.begin(), AddressBytes.end(), Image.begin() + Address);

    AnsiString Serial = Data.Serial;
    // Padding or cutting to 12 makes the serial fill exactly the bytes between the first two
    // separators of the field.
    Serial.resize(12, ' ');
    if (Data.ShortSerial)
        Serial.replace(8, 4, "####");
    const AnsiString Date = Data.DD.substr(0, 2) + Data.MM.substr(0, 2) + "20" + Data.YY.substr(0, 2);
    std::copy(Serial.begin(), Serial.end(), Image.begin() + Field + 1);
    std::copy(Date.begin(), Date.end(), Image.begin() + Field + 14);
    return true;
}

} // namespace ServiceStamp
