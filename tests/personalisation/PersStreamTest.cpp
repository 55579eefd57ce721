/*
 * Checks that a personalisation survives being written to a binary stream and read back, and that
 * damaged streams are refused. Most tests fill a sample object, turn it into bytes with StreamOf
 * and read those into another object, comparing the two as JSON, as bytes or field by field. A
 * stream runs in a fixed order: header, tables, logos, product pictures; a reader may stop after a
 * part and continue from the same position. Files add a four-byte trailer that says where the
 * stream begins. Faults the writer cannot produce are built value by value with TPersValueWriter
 * or by editing good bytes.
 */
#include "PersSample.h"

#include "imaging/GIFImage.h"
#include "personalisation/PersImage.h"
#include "personalisation/PersJson.h"
#include "personalisation/PersValues.h"
#include "rtl/Stream.h"
#include "support/TempDir.h"
#include "utilfunctions/Scramble.h"

#include <gtest/gtest.h>

#include <ostream>

#include <fstream>
#include <functional>

namespace {

using namespace perstest;

// Each call starts at position 0 of a new stream, so a test that reads one stream in several parts
// has to keep its own TStringStream.
bool ReadStream(TPersonalizzazione& Pers, const std::string& Bytes, ReadWriteType Type = rwEverything) {
    TStringStream Stream(Bytes);
    return Pers.ReadPersonalizzazioneFromStream(&Stream, Type);
}

// Replaces what the path held before, which lets RefusesBadFiles reuse one name for its cases.
void WriteFile(const std::string& Path, const std::string& Bytes) {
    std::ofstream(Path, std::ios::binary) << Bytes;
}

// The parameter is the kind handed to FillSample, 1 to 5.
class StreamRoundTrip : public testing::TestWithParam<int> {};

TEST_P(StreamRoundTrip, ReadsBackWhatWasWritten) {
    TPersonalizzazione Original;
    FillSample(Original, static_cast<uint8_t>(GetParam()));
    const std::string Bytes = StreamOf(Original);

    TPersonalizzazione Copy;
    TStringStream Stream(Bytes);
    ASSERT_TRUE(Copy.ReadPersonalizzazioneFromStream(&Stream, rwEverything));
    // Reading must consume the stream to its last byte; a remainder would mean that reader and
    // writer disagree about the layout.
    EXPECT_EQ(Stream.Position(), Stream.Size());
    EXPECT_EQ(PersonalizzazioneToJson(Copy), PersonalizzazioneToJson(Original));
    // Writing the copy again must give the same bytes, which also catches a loss that the JSON
    // form might not show.
    EXPECT_EQ(StreamOf(Copy), Bytes);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StreamRoundTrip, testing::Values(1, 2, 3, 4, 5));

TEST(Stream, KindOneKeepsLanguageFolders) {
    TPersonalizzazione Original;
    FillSample(Original, 1);
    TPersonalizzazione Copy;
    ASSERT_TRUE(ReadStream(Copy, StreamOf(Original)));
    EXPECT_EQ(Copy.Lingue[0].NFile, 12);
    ASSERT_EQ(Copy.Lingue[0].Percorsi.Count(), 2);
    EXPECT_EQ(Copy.Lingue[0].Percorsi[1], "XX\\IT\\");
    // The largest unsigned 32-bit value has to come back whole, not as a negative or clipped
    // number.
    EXPECT_EQ(Copy.Setup.ZipPack[1].Size, 0xFFFFFFFFu);
}

TEST(Stream, EntriesShareTheProductPictures) {
    TPersonalizzazione Original;
    FillSample(Original);
    TPersonalizzazione Copy;
    ASSERT_TRUE(ReadStream(Copy, StreamOf(Original)));

    // The comparisons are of pointers, not of picture contents: a brand's entry refers to the same
    // image objects as the product it names, so each picture is held once. An entry that names no
    // product, or a product lacking that picture, has null.
    const ClassMarchio& Tavrosyn = Copy.Marchi[0];
    const ClassMarchio& Gqz = Copy.Marchi[1];
    ASSERT_NE(Copy.Prodotti[0].Immagini[0], nullptr);
    EXPECT_EQ(Tavrosyn.Prodotti[0].Immagini, Copy.Prodotti[0].Immagini);
    EXPECT_EQ(Tavrosyn.Prodotti[1].Immagini[0], Copy.Prodotti[1].Immagini[0]);
    EXPECT_EQ(Gqz.Prodotti[0].Immagini[0], Copy.Prodotti[1].Immagini[0]);
    EXPECT_EQ(Gqz.Prodotti[0].Immagini[1], nullptr);
    EXPECT_EQ(Tavrosyn.Prodotti[2].Immagini[0], nullptr); // names no product
    EXPECT_EQ(Copy.Prodotti[2].Immagini[0], nullptr);
    EXPECT_NE(Tavrosyn.Logo, nullptr);
    EXPECT_EQ(Gqz.Logo, nullptr);
    EXPECT_EQ(Tavrosyn.Logo->GraphicClass(), "TGIFImage");
    EXPECT_EQ(Tavrosyn.Logo->Width(), 48);
    EXPECT_EQ(Copy.Prodotti[0].Immagini[1]->GraphicClass(), "TBitmap");
    EXPECT_EQ(Copy.Prodotti[0].Immagini[1]->Height(), 20);
}

TEST(Stream, EntriesTakeThePicturesOfTheLaterOfTwoEqualProducts) {
    TPersonalizzazione Original;
    FillSample(Original);
    // Products 0 and 2 now have the same name. The choice is made picture by picture: product 2
    // has no picture 0, so the entry keeps that of product 0, but its picture 1 replaces the one
    // product 0 also has.
    Original.Prodotti[2].Nome = "KH-9400";
    Original.Prodotti[2].Immagini[1] = Original.Prodotti[0].Immagini[0];
    TPersonalizzazione Copy;
    ASSERT_TRUE(ReadStream(Copy, StreamOf(Original)));
    EXPECT_EQ(Copy.Marchi[0].Prodotti[0].Immagini[0], Copy.Prodotti[0].Immagini[0]);
    EXPECT_EQ(Copy.Marchi[0].Prodotti[0].Immagini[1], Copy.Prodotti[2].Immagini[1]);
}

TEST(Stream, KeepsNamesAndLabelsScrambled) {
    TPersonalizzazione Original;
    FillSample(Original, 2);
    const std::string Bytes = StreamOf(Original, rwHeaderAndTables);
    // The absence of the plain text would also be found if a field were not written at all, so the
    // scrambled form must be present as well.
    for (const char* Plain : {"KH 9400 Plus", "ZAQ-270", "riservato", "segreto"}) {
        EXPECT_EQ(Bytes.find(Plain), std::string::npos) << Plain;
        EXPECT_NE(Bytes.find(ScrambleText(Plain)), std::string::npos) << Plain;
    }
    EXPECT_NE(Bytes.find("Tavrosyn Service"), std::string::npos); // titles stay plain
}

TEST(Stream, HeaderOnlyLeavesTheTablesAlone) {
    TPersonalizzazione Original;
    FillSample(Original);
    TPersonalizzazione Pers;
    // The target starts as another kind with its own tables. Reading the header replaces kind,
    // name and version, and the two brands it already had must remain.
    FillSample(Pers, 4);
    Pers.Nome = "other";
    ASSERT_TRUE(ReadStream(Pers, StreamOf(Original), rwHeaderOnly));
    EXPECT_EQ(Pers.Tipo, 5);
    EXPECT_EQ(Pers.Nome, "Officina");
    EXPECT_EQ(Pers.Versione, "05.460");
    EXPECT_EQ(Pers.Marchi.Count(), 2);
}

TEST(Stream, TablesThenLogosThenPicturesContinueOneStream) {
    TPersonalizzazione Original;
    FillSample(Original);
    // One stream serves the three reads, each starting where the one before stopped, so their
    // order has to be tables, logos, pictures. After the first, the logos are still null.
    TStringStream Stream(StreamOf(Original));
    TPersonalizzazione Pers;
    ASSERT_TRUE(Pers.ReadPersonalizzazioneFromStream(&Stream, rwHeaderAndTables));
    EXPECT_EQ(Pers.Marchi[0].Logo, nullptr);
    ASSERT_TRUE(Pers.ReadPersonalizzazioneFromStream(&Stream, rwLogosAndColours));
    ASSERT_TRUE(Pers.ReadPersonalizzazioneFromStream(&Stream, rwProductImages));
    EXPECT_EQ(Stream.Position(), Stream.Size());
    EXPECT_EQ(PersonalizzazioneToJson(Pers), PersonalizzazioneToJson(Original));
}

TEST(Stream, BooleanOtherThanTrueReadsAsFalse) {
    TPersonalizzazione Original;
    FillSample(Original, 4);
    // With the pictures removed, the stream ends in the marker for "no picture", a single byte
    // 0x08 meaning false.
    for (ClassProdotto& Prodotto : Original.Prodotti)
        Prodotto.Immagini = {};
    std::string Bytes = StreamOf(Original);
    ASSERT_EQ(Bytes.back(), '\x08');
    // 0x55 is neither of the markers for true and false. Were it taken for true, the reader would
    // look for a picture behind the end of the data and fail, so a successful read shows that it
    // counted as false.
    Bytes.back() = '\x55';
    TPersonalizzazione Copy;
    EXPECT_TRUE(ReadStream(Copy, Bytes));
}

TEST(StreamFile, WritesTrailerAndReadsThroughIt) {
    kvtest::TempDir Dir;
    TPersonalizzazione Original;
    FillSample(Original);
    // The folders sub and dir are not created here; writing the file has to make them.
    const std::string Path = Dir.Path("sub/dir/full.per");
    ASSERT_TRUE(Original.WritePersonalizzazioneToFile(Path, rwEverything));

    std::ifstream In(Path, std::ios::binary);
    const std::string Bytes((std::istreambuf_iterator<char>(In)), {});
    // The trailer is the offset of the stream within the file. It is zero here because the stream
    // starts at the first byte.
    EXPECT_EQ(Bytes.substr(Bytes.size() - 4), std::string(4, '\0'));
    EXPECT_EQ(Bytes.substr(0, Bytes.size() - 4), StreamOf(Original));

    TPersonalizzazione Copy;
    ASSERT_TRUE(Copy.ReadPersonalizzazioneFromFile(Path, rwEverything));
    EXPECT_EQ(Copy.Sorgente, Path);
    EXPECT_EQ(PersonalizzazioneToJson(Copy), PersonalizzazioneToJson(Original));
}

TEST(StreamFile, TrailerPointsIntoTheMiddle) {
    kvtest::TempDir Dir;
    TPersonalizzazione Original;
    FillSample(Original);
    const std::string Prefix(300, '\x04'); // would read as a bad value if it were read
    const std::string Path = Dir.Path("setup.bin");
    // The trailer is read with its high byte first: 0x0000012C is 256 + 44 = 300, the length of
    // the prefix. The explicit length 4 is needed because the literal begins with null bytes, at
    // which a plain conversion to string would stop.
    WriteFile(Path, Prefix + StreamOf(Original) + std::string("\x00\x00\x01\x2C", 4));
    TPersonalizzazione Copy;
    ASSERT_TRUE(Copy.ReadPersonalizzazioneFromFile(Path, rwEverything));
    EXPECT_EQ(Copy.Marchi.Count(), 2);
}

TEST(StreamFile, RefusesBadFiles) {
    kvtest::TempDir Dir;
    TPersonalizzazione Original;
    FillSample(Original);
    const std::string Stream = StreamOf(Original);
    // The first two files are too short to hold a trailer. The third points to 0x00100000, that is
    // 1,048,576, and the last to the largest offset, which as a signed number would be -1.
    const std::pair<const char*, std::string> Files[] = {
        {"empty", ""},
        {"three bytes", std::string(3, '\0')},
        {"offset past the data", Stream + std::string("\x00\x10\x00\x00", 4)},
        {"offset at 0xFFFFFFFF", Stream + std::string(4, '\xFF')},
    };
    for (const auto& [Name, Bytes] : Files) {
        const std::string Path = Dir.Path("bad.per");
        WriteFile(Path, Bytes);
        TPersonalizzazione Pers;
        EXPECT_FALSE(Pers.ReadPersonalizzazioneFromFile(Path, rwEverything)) << Name;
    }
    TPersonalizzazione Pers;
    EXPECT_FALSE(Pers.ReadPersonalizzazioneFromFile(Dir.Path("missing.per"), rwEverything));
    // The source path is recorded even when the file cannot be opened.
    EXPECT_EQ(Pers.Sorgente, Dir.Path("missing.per"));
}

// Streams made value by value, for the faults that the writer never produces.
struct HostileCase {
    const char* Name;
    std::function<void(TPersValueWriter&)> Write;
    friend void PrintTo(const HostileCase& C, std::ostream* Out) { *Out << C.Name; }
};

// Kind 5, then name and version. In this kind a language is stored as its name alone, which is
// what Languages writes; the folders of kind 1 would need more values.
void Header(TPersValueWriter& W) {
    W.WriteInteger(5);
    W.WriteString("n");
    W.WriteString("v");
}

// Writes the count and then the names L0, L1 and so on, to which later parts of a stream can
// refer.
void Languages(TPersValueWriter& W, int Count) {
    W.WriteInteger(Count);
    for (int i = 0; i < Count; ++i) {
        const std::string Number = std::to_string(i);
        W.WriteString("L" + Number);
    }
}

// Writes the names C0, C1 and so on, each followed by a zero for its number of languages, so no
// language has to be looked up.
void Countries(TPersValueWriter& W, int Count) {
    W.WriteInteger(Count);
    for (int i = 0; i < Count; ++i) {
        const std::string Number = std::to_string(i);
        W.WriteString("C" + Number);
        W.WriteInteger(0);
    }
}

// An otherwise complete stream with Countries countries; the rest empty.
std::string WithCountries(int Count) {
    TStringStream Stream;
    TPersValueWriter W(Stream);
    Header(W);
    Languages(W, 1);
    Countries(W, Count);
    for (int Empty = 0; Empty < 3; ++Empty) // products, brands, extra files
        W.WriteInteger(0);
    // The writer collects values in a buffer; without the flush the text returned could lack its
    // end.
    W.FlushBuffer();
    return Stream.DataString();
}

class HostileStream : public testing::TestWithParam<HostileCase> {};

// Each fault is tried with the capacities of both builds, which differ in the number of countries.
// Besides the refusal, the list must not have grown past its capacity.
TEST_P(HostileStream, IsRefused) {
    TStringStream Stream;
    TPersValueWriter W(Stream);
    Header(W);
    GetParam().Write(W);
    W.FlushBuffer();
    for (const TPersCapacita* Capacita : {&CapacitaKestrovane, &CapacitaSetup}) {
        TPersonalizzazione Pers(*Capacita);
        EXPECT_FALSE(ReadStream(Pers, Stream.DataString()));
        EXPECT_LE(Pers.Paesi.Count(), Pers.Paesi.Capacity());
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, HostileStream,
                         testing::Values(HostileCase{"NegativeLanguageCount",
                                                     [](auto& W) {
                                                         // A negative count passes a test that only looks for
                                                         // too large a number, so it needs a check of its
                                                         // own.
                                                         W.WriteInteger(-1);
                                                     }},
                                         HostileCase{"LanguagesOverCapacity",
                                                     [](auto& W) {
                                                         // The 41 names really follow, so a reader that
                                                         // ignored the limit would have something to store
                                                         // beyond it.
                                                         Languages(W, 41);
                                                     }},
                                         HostileCase{"HugeLanguageCount",
                                                     [](auto& W) {
                                                         // 2,147,483,647 languages are announced and none
                                                         // follows; the count has to be refused before it is
                                                         // used.
                                                         W.WriteInteger(0x7FFFFFFF);
                                                     }},
                                         HostileCase{"CountriesOverEitherCapacity",
                                                     [](auto& W) {
                                                         // The two builds take 50 and 99 countries, so 100 is
                                                         // too many for both.
                                                         Languages(W, 1), Countries(W, 100);
                                                     }},
                                         HostileCase{"LanguagesPerCountryOverCapacity",
                                                     [](auto& W) {
                                                         Languages(W, 1);
                                                         W.WriteInteger(1);
                                                         W.WriteString("C");
                                                         // The country lists the known language L0 eleven
                                                         // times. Since each name can be found, it is the
                                                         // number that must lead to the refusal.
                                                         W.WriteInteger(11);
                                                         for (int i = 0; i < 11; ++i)
                                                             W.WriteString("L0");
                                                     }},
                                         HostileCase{"UnknownLanguageOfCountry",
                                                     [](auto& W) {
                                                         Languages(W, 1);
                                                         W.WriteInteger(1);
                                                         W.WriteString("C");
                                                         W.WriteInteger(1);
                                                         // The only language in the stream is L0.
                                                         W.WriteString("L9");
                                                     }},
                                         HostileCase{"UnknownCountryOfProduct",
                                                     [](auto& W) {
                                                         Languages(W, 0);
                                                         Countries(W, 1);
                                                         W.WriteInteger(1);
                                                         W.WriteString("P");
                                                         W.WriteInteger(1);
                                                         // The only country is C0, so the product's single
                                                         // country cannot be found.
                                                         W.WriteString(ScrambleText("ZZ"));
                                                     }},
                                         HostileCase{"ProductsOverEitherCapacity",
                                                     [](auto& W) {
                                                         Languages(W, 0), Countries(W, 0),
                                                             W.WriteInteger(201);
                                                     }},
                                         HostileCase{"BrandsOverCapacity",
                                                     [](auto& W) {
                                                         // The zero stands for no products; the number after
                                                         // it is that of the brands.
                                                         Languages(W, 0), Countries(W, 0), W.WriteInteger(0),
                                                             W.WriteInteger(41);
                                                     }},
                                         HostileCase{"EntryCountriesOverEitherCapacity",
                                                     [](auto& W) {
                                                         Languages(W, 0);
                                                         Countries(W, 1);
                                                         W.WriteInteger(0);
                                                         W.WriteInteger(1);
                                                         // One brand: three texts, a zero, then the number of
                                                         // its entries. The entry in turn has three texts and
                                                         // its number of countries, here 100. They all name
                                                         // C0, which exists, so the lookup succeeds and the
                                                         // number is at fault.
                                                         for (const char* Text : {"B", "T", "R"})
                                                             W.WriteString(Text);
                                                         W.WriteInteger(0);
                                                         W.WriteInteger(1);
                                                         for (const char* Text : {"E", "L", ""})
                                                             W.WriteString(Text);
                                                         W.WriteInteger(100);
                                                         for (int i = 0; i < 100; ++i)
                                                             W.WriteString("C0"), W.WriteString("");
                                                     }},
                                         HostileCase{"ExtraFilesOverCapacity",
                                                     [](auto& W) {
                                                         // No languages, countries, products or brands, so
                                                         // the fifth number is already that of the extra
                                                         // files.
                                                         Languages(W, 0), Countries(W, 0), W.WriteInteger(0),
                                                             W.WriteInteger(0), W.WriteInteger(501);
                                                     }},
                                         HostileCase{"NegativeExtraFiles",
                                                     [](auto& W) {
                                                         Languages(W, 0), Countries(W, 0), W.WriteInteger(0),
                                                             W.WriteInteger(0), W.WriteInteger(-5);
                                                     }},
                                         HostileCase{"LongTextBeyondTheData",
                                                     [](auto& W) {
                                                         W.WriteInteger(1);
                                                         // The raw bytes go past the writer's buffer straight
                                                         // into the stream, so the count must be flushed
                                                         // first or it would end up behind them.
                                                         W.FlushBuffer();
                                                         // 0x0C marks a long text, followed by its length
                                                         // with the low byte first: 0x7FFFFFFF, with three
                                                         // characters behind it. The literal is split because
                                                         // a, b and c are hexadecimal digits and would be
                                                         // drawn into the escape before them. The 8 bytes are
                                                         // 1 + 4 + 3.
                                                         W.Stream().WriteBuffer("\x0C\xFF\xFF\xFF\x7F"
                                                                                "abc",
                                                                                8);
                                                     }},
                                         HostileCase{"NegativeTextLength",
                                                     [](auto& W) {
                                                         W.WriteInteger(1);
                                                         W.FlushBuffer();
                                                         // The length FE FF FF FF is -2 as a signed 32-bit
                                                         // number, and no characters follow.
                                                         W.Stream().WriteBuffer("\x0C\xFE\xFF\xFF\xFF", 5);
                                                     }},
                                         HostileCase{"TextWhereACountIsDue",
                                                     [](auto& W) {
                                                         // The digit 3 as text must not be converted into a
                                                         // number of languages.
                                                         W.WriteString("3");
                                                     }},
                                         HostileCase{"IntegerWhereATextIsDue",
                                                     [](auto& W) {
                                                         // One language is announced, but an integer stands
                                                         // in the place of its name.
                                                         W.WriteInteger(1), W.WriteInteger(7);
                                                     }},
                                         HostileCase{"PictureThatIsNone",
                                                     [](auto& W) {
                                                         Languages(W, 0), Countries(W, 0), W.WriteInteger(0),
                                                             W.WriteInteger(1);
                                                         for (const char* Text : {"B", "T", "R"})
                                                             W.WriteString(Text);
                                                         W.WriteInteger(0), W.WriteInteger(0),
                                                             W.WriteInteger(0);
                                                         // True announces a logo for the brand, but a text
                                                         // value follows that merely contains TPF0, the
                                                         // signature of a stored component.
                                                         W.WriteBoolean(true);
                                                         W.WriteString("TPF0 not really");
                                                     }}),
                         [](const auto& Info) { return Info.param.Name; });

TEST(Stream, PicturesMustBeReadable) {
    TPersonalizzazione Original;
    FillSample(Original);
    const std::string Bytes = StreamOf(Original);
    // The graphic class, the bitmap file's signature and the GIF file's signature.
    const size_t Bitmap = Bytes.find("TBitmap");
    const size_t Gif = Bytes.find("GIF8");
    ASSERT_NE(Bitmap, std::string::npos);
    ASSERT_NE(Gif, std::string::npos);
    // The cases are a class name that does not exist, a bitmap without its signature and a GIF
    // without its own. In the second, 7 skips the name "TBitmap" and 4 the length that precedes
    // the bitmap's data.
    const std::pair<size_t, std::string> Damages[] = {
        {Bitmap, "TBitmax"}, {Bitmap + 7 + 4, "XY"}, {Gif, "GXF8"}};
    for (const auto& [At, To] : Damages) {
        std::string Damaged = Bytes;
        // The replacement is as long as what it covers, so lengths and positions in the rest of
        // the stream stay right and only the picture is wrong.
        Damaged.replace(At, To.size(), To);
        TPersonalizzazione Pers;
        EXPECT_FALSE(ReadStream(Pers, Damaged)) << To;
    }
}

// An image stored without picture data, or with a picture of no class, is an image with an empty picture;
// the stream goes on behind it.
TEST(Stream, AnImageWithoutPictureDataHasAnEmptyPicture) {
    TPersonalizzazione Original;
    FillSample(Original);
    const std::string Bytes = StreamOf(Original);
    // The logo's picture property: name, binary type, length and data.
    const std::string Property = "\x0C"
                                 "Picture.Data";
    // 0x0C is 12, the length of "Picture.Data" stored in front of the name. Logos come before
    // product pictures, so the first match belongs to the logo.
    const size_t At = Bytes.find(Property);
    ASSERT_NE(At, std::string::npos);
    // Skips the 13 bytes of the name with its length, and one byte for the type.
    const size_t Length = At + Property.size() + 1;
    // The low byte comes first: 2C 01 00 00 gives 0x2C + 256 = 300. The casts to uint8_t keep
    // bytes above 0x7F from turning negative, and the cast to uint32_t keeps the shift by 24 out
    // of the sign bit.
    const uint32_t Size = uint8_t(Bytes[Length]) | uint8_t(Bytes[Length + 1]) << 8 |
                          uint8_t(Bytes[Length + 2]) << 16 | uint32_t(uint8_t(Bytes[Length + 3])) << 24;
    std::string NoProperty = Bytes;
    // Removes the property whole: name, type byte, four bytes of length and the data. Leaving part
    // of it would put the reader out of step.
    NoProperty.erase(At, Property.size() + 1 + 4 + Size);
    TPersonalizzazione NoClassOriginal;
    FillSample(NoClassOriginal);
    // AdoptImage takes over the image and returns the pointer that the brand keeps.
    NoClassOriginal.Marchi[0].Logo = NoClassOriginal.AdoptImage(std::make_unique<TPersImage>());

    for (const std::string& Stored : {NoProperty, StreamOf(NoClassOriginal)}) {
        TPersonalizzazione Copy;
        ASSERT_TRUE(ReadStream(Copy, Stored));
        ASSERT_NE(Copy.Marchi[0].Logo, nullptr);
        EXPECT_EQ(Copy.Marchi[0].Logo->Picture()->Graphic(), nullptr);
        // A product picture behind the logo still reads correctly, which shows that the reader
        // found the right place to go on.
        ASSERT_NE(Copy.Prodotti[0].Immagini[1], nullptr);
        EXPECT_EQ(Copy.Prodotti[0].Immagini[1]->GraphicClass(), "TBitmap");
    }
}

TEST(Stream, ADamagedLogoIsReadAsFarAsItGoes) {
    // A picture whose last data block was cut short.
    const std::string Damaged = KV_SOURCE_DIR "/tests/fixtures/gif/corpus/dmg-truncated-subblock.gif";
    TPersonalizzazione Original;
    FillSample(Original);
    // Unlike a wrong signature, a GIF that breaks off in its data is no reason to refuse the
    // stream. The logo keeps its width of 40 and is marked as corrupted.
    Original.Marchi[0].Logo = Original.AdoptImage(TPersImage::LoadFromFile(Damaged));

    TPersonalizzazione Copy;
    ASSERT_TRUE(ReadStream(Copy, StreamOf(Original)));
    const TPersImage* Logo = Copy.Marchi[0].Logo;
    ASSERT_NE(Logo, nullptr);
    EXPECT_EQ(Logo->Width(), 40);
    const auto* Gif = dynamic_cast<TGIFImage*>(Logo->Picture()->Graphic());
    ASSERT_NE(Gif, nullptr);
    EXPECT_TRUE(Gif->GetCorrupted());
}

TEST(Stream, CountryCapacityDependsOnTheBuild) {
    TPersonalizzazione Kestrovane(CapacitaKestrovane);
    TPersonalizzazione Installer(CapacitaSetup);
    // Each limit is tested on both sides: 50 and 51 for one build, 99 and 100 for the other.
    EXPECT_TRUE(ReadStream(Kestrovane, WithCountries(50), rwHeaderAndTables));
    EXPECT_FALSE(ReadStream(Kestrovane, WithCountries(51), rwHeaderAndTables));
    // The successful read before had left 50 countries; a refused read does not keep them.
    EXPECT_EQ(Kestrovane.Paesi.Count(), 0);
    EXPECT_TRUE(ReadStream(Installer, WithCountries(99), rwHeaderAndTables));
    EXPECT_EQ(Installer.Paesi.Count(), 99);
    EXPECT_FALSE(ReadStream(Installer, WithCountries(100), rwHeaderAndTables));
}

TEST(Stream, EveryTruncationIsRefused) {
    TPersonalizzazione Original;
    FillSample(Original, 1);
    const std::string Bytes = StreamOf(Original);
    // Every cut through the tables and the first logo; the pictures' bytes in strides.
    const size_t Tables = StreamOf(Original, rwHeaderAndTables).size();
    // The step depends on the current length: with tables of 1000 bytes, lengths 0 to 1300 are
    // tried one by one, then 1511, 1722 and so on. The full length is left out, since that stream
    // is valid.
    for (size_t Length = 0; Length < Bytes.size(); Length += (Length < Tables + 300 ? 1 : 211)) {
        TPersonalizzazione Pers;
        // A fatal assertion stops at the first wrong length instead of reporting a long run of
        // them.
        ASSERT_FALSE(ReadStream(Pers, Bytes.substr(0, Length))) << Length;
    }
}

} // namespace
