// The full.per that the build puts beside the programs holds what start-up, the main window and the device
// data tool need of it.
#include "personalisation/Personalizzazione.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const std::string FullPer = std::string(KV_BINARY_DIR) + "/bin/full.per";

// Device codes resolve to these product keys, each with an optional alternative key.
const std::pair<const char*, const char*> ProductKeys[] = {
    {"KH-9400", nullptr},     {"KH-9500", nullptr},     {"PF-9700", nullptr},
    {"vuxlEMA-560", nullptr}, {"JX-3500", nullptr},     {"ZAQ5300", nullptr},
    {"OZ0008", nullptr},      {"JX-4600", nullptr},     {"VAMKZey", "V-ZEY"},
    {"WKZ-380", nullptr},     {"ZAQ-270", "ZAQ-3520"},  {"KXW-160", "KXW-3530"},
    {"WKZ-390", nullptr},     {"ZQG-5740", nullptr},    {"ZQG-5740/Rx", nullptr},
    {"vuxlEMA-540", nullptr}, {"vuxlEMA-640", nullptr}, {"vuxlEMA-640/S", nullptr},
    {"vuxlEMA-590", nullptr}, {"ZWJ-650", nullptr},     {"Compact-Flash", nullptr},
    {"Pektrun-730", nullptr}, {"YQ-2189-02", nullptr},
};

// The devices of the device data tool.
const char* const ToolDevices[] = {"KXW-160",     "ZAQ-270",  "WKZ-380", "WKZ-390", "vuxlEMA-540",
                                   "vuxlEMA-560", "ZQG-5740", "KH-9400", "PF-9700"};

TEST(ShippedFullPer, IsGeneralDataWithFourBrands) {
    TPersonalizzazione Pers(CapacitaKestrovane);
    ASSERT_TRUE(Pers.ReadPersonalizzazioneFromFile(FullPer, rwEverything));
    EXPECT_EQ(Pers.Tipo, 5);
    EXPECT_EQ(Pers.GeneralExe.FileAgg.Count(), 0);
    std::vector<AnsiString> Ids;
    for (const ClassMarchio& Marchio : Pers.Marchi) {
        Ids.push_back(Marchio.Id);
        EXPECT_FALSE(Marchio.Titolo.empty()) << Marchio.Id;
        ASSERT_NE(Marchio.Logo, nullptr) << Marchio.Id;
        EXPECT_EQ(Marchio.Logo->GraphicClass(), "TGIFImage");
    }
    for (const char* Id : {"Tavrosyn", "KESTROVAN", "GQZ", "DARVEK"})
        EXPECT_NE(std::find(Ids.begin(), Ids.end(), Id), Ids.end()) << Id;
    std::vector<AnsiString> Codes;
    for (const ClassLingua& Lingua : Pers.Lingue)
        Codes.push_back(Lingua.Codice);
    for (const char* Code : {"GB", "IT", "FR"})
        EXPECT_NE(std::find(Codes.begin(), Codes.end(), Code), Codes.end()) << Code;
}

TEST(ShippedFullPer, EveryBrandLabelsAndPicturesEveryDevice) {
    TPersonalizzazione Pers(CapacitaKestrovane);
    ASSERT_TRUE(Pers.ReadPersonalizzazioneFromFile(FullPer, rwEverything));
    for (const ClassMarchio& Marchio : Pers.Marchi) {
        ASSERT_TRUE(Pers.SetMarchio(Marchio.Id));
        for (const auto& [Key, Alternative] : ProductKeys) {
            ASSERT_TRUE(Pers.SetProdotto(Key) || (Alternative && Pers.SetProdotto(Alternative)))
                << Marchio.Id << " " << Key;
            EXPECT_FALSE(Pers.ProdottoMarchioSel->Etichetta.empty()) << Marchio.Id << " " << Key;
            for (const TPersImage* Image : Pers.ProdottoMarchioSel->Immagini) {
                ASSERT_NE(Image, nullptr) << Marchio.Id << " " << Key;
                EXPECT_EQ(Image->GraphicClass(), "TBitmap");
                EXPECT_EQ(Image->Width(), 105);
                EXPECT_EQ(Image->Height(), 105);
            }
        }
        for (const char* Device : ToolDevices)
            EXPECT_FALSE(Pers.GetEtichettaProdotto(Device).empty()) << Marchio.Id << " " << Device;
        EXPECT_TRUE(Pers.Personalizza());
    }
}

double Luminance(TColor Colour) {
    auto Channel = [](int Value) {
        const double V = Value / 255.0;
        return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * Channel(Colour & 0xFF) + 0.7152 * Channel(Colour >> 8 & 0xFF) +
           0.0722 * Channel(Colour >> 16 & 0xFF);
}

double Contrast(TColor A, TColor B) {
    const double La = Luminance(A), Lb = Luminance(B);
    return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

TEST(ShippedFullPer, TextIsReadableOnEveryBackgroundItMeets) {
    // Text colour index on background colour index, as the windows combine them.
    const std::pair<Colore, Colore> Pairs[] = {{2, 1},   {4, 3},   {7, 5},  {7, 6},  {9, 1},   {11, 10},
                                               {12, 10}, {13, 10}, {14, 1}, {15, 1}, {17, 16}, {19, 18}};
    TPersonalizzazione Pers(CapacitaKestrovane);
    ASSERT_TRUE(Pers.ReadPersonalizzazioneFromFile(FullPer, rwEverything));
    for (const ClassMarchio& Marchio : Pers.Marchi) {
        ASSERT_TRUE(Pers.SetMarchio(Marchio.Id));
        for (const auto& [Text, Background] : Pairs) {
            const TColor Fore = Pers.GetColoreMarchio(Text), Back = Pers.GetColoreMarchio(Background);
            ASSERT_EQ(Fore & 0xFF000000, 0) << "plain colours only";
            EXPECT_GE(Contrast(Fore, Back), 4.5)
                << Marchio.Id << " " << int(Text) << " on " << int(Background);
        }
    }
}

} // namespace
