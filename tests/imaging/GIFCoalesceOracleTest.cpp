// The composed frames of animated GIFs against ImageMagick's coalesced frames (convert in.gif -coalesce):
// equal pixel for pixel wherever ImageMagick's frame is opaque, and see-through wherever it is transparent
// and the composition has a colour for "nothing here". Each frame is composed twice: stepping from the frame
// before, as a playing animation does, and from scratch, as a jump to it does.
#include "framework/Color.h"
#include "imaging/GIFFrameComposer.h"
#include "imaging/GIFImage.h"
#include "imaging/Netpbm.h"
#include "support/GuiHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kvtest;

namespace {

const std::string Animations = KV_SOURCE_DIR "/tests/fixtures/gif/animations/";

struct CoalesceCase {
    const char* File;
    // The file ImageMagick is given: the same one, or, for a damaged file that it refuses, the intact file
    // it was made from; then only the rows of the damaged frame that were decoded are compared.
    const char* Reference;
    int DamagedFrame = -1;
    int DecodedRows = 0;
};

void PrintTo(const CoalesceCase& Case, std::ostream* os) {
    *os << Case.File;
}

std::vector<NetpbmImage> Coalesced(const std::string& File, const TempDir& Dir) {
    int Status = 0;
    const std::string Error = RunCommand("/usr/bin/convert '" + Animations + File + "' -coalesce '" +
                                             Dir.Path("frame-%03d.pam") + "' 2>&1",
                                         &Status);
    EXPECT_EQ(Status, 0) << Error;
    std::vector<NetpbmImage> Frames;
    for (int i = 0;; ++i) {
        char Name[32];
        std::snprintf(Name, sizeof Name, "frame-%03d.pam", i);
        if (!std::filesystem::exists(Dir.Path(Name)))
            return Frames;
        Frames.push_back(ParseNetpbm(ReadFile(Dir.Path(Name))).at(0));
    }
}

// The reference pixel as RGB and opacity, whatever samples ImageMagick chose to write.
void ReferencePixel(const NetpbmImage& Image, size_t Pixel, TColor& Rgb, bool& Opaque) {
    const uint8_t* S = &Image.Samples[Pixel * size_t(Image.Depth)];
    const bool Gray = Image.Depth <= 2;
    Rgb = Gray ? RGB(S[0], S[0], S[0]) : RGB(S[0], S[1], S[2]);
    Opaque = Image.Depth == 2 ? S[1] == 255 : Image.Depth == 4 ? S[3] == 255 : true;
}

struct Mismatch {
    int Color = 0;
    int SeeThrough = 0;
};

Mismatch Compare(TBitmap& Ours, TColor Key, const NetpbmImage& Theirs, int Rows) {
    Mismatch M;
    for (int Y = 0; Y < Rows; ++Y)
        for (int X = 0; X < Theirs.Width; ++X) {
            TColor Want;
            bool Opaque;
            ReferencePixel(Theirs, size_t(Y) * Theirs.Width + X, Want, Opaque);
            const TColor Got = Ours.Canvas()->Pixels(X, Y);
            const bool SeeThrough = Key != clNone && Got == ColorToRGB(Key & 0xFFFFFF);
            if (Opaque)
                M.Color += SeeThrough || Got != Want;
            else if (Key != clNone)
                M.SeeThrough += !SeeThrough;
        }
    return M;
}

class GIFCoalesceOracle : public testing::TestWithParam<CoalesceCase> {
protected:
    void SetUp() override { EnsureApplication(); }
};

TEST_P(GIFCoalesceOracle, ComposedFramesEqualCoalescedFrames) {
    const CoalesceCase& C = GetParam();
    TempDir Dir;
    const auto Expected = Coalesced(C.Reference ? C.Reference : C.File, Dir);
    TGIFImage Image;
    Image.LoadFromFile(Animations + C.File);
    ASSERT_EQ(Image.Count(), int(Expected.size()));
    ASSERT_EQ(Image.GetScreenWidth(), Expected[0].Width);
    ASSERT_EQ(Image.GetScreenHeight(), Expected[0].Height);

    TGIFFrameComposer Stepping;
    for (int F = 0; F < Image.Count(); ++F) {
        const int Rows = F == C.DamagedFrame ? C.DecodedRows : Expected[F].Height;
        TColor Key = clNone;
        TBitmap* Stepped = Stepping.Compose(Image, F, true, Key);
        const Mismatch Step = Compare(*Stepped, Key, Expected[F], Rows);
        EXPECT_EQ(Step.Color, 0) << "frame " << F << " stepped: pixels of another colour";
        EXPECT_EQ(Step.SeeThrough, 0) << "frame " << F << " stepped: opaque where the reference is clear";

        TGIFFrameComposer Jumping;
        TBitmap* Jumped = Jumping.Compose(Image, F, true, Key);
        const Mismatch Jump = Compare(*Jumped, Key, Expected[F], Rows);
        EXPECT_EQ(Jump.Color, 0) << "frame " << F << " from scratch: pixels of another colour";
        EXPECT_EQ(Jump.SeeThrough, 0)
            << "frame " << F << " from scratch: opaque where the reference is clear";
    }
}

INSTANTIATE_TEST_SUITE_P(Animations, GIFCoalesceOracle,
                         // The damaged frame's 40 bytes of data hold its first 8 rows whole.
                         testing::Values(CoalesceCase{"gl-leave-offsets.gif", nullptr},
                                         CoalesceCase{"gl-restore-background.gif", nullptr},
                                         CoalesceCase{"gl-restore-background-opaque.gif", nullptr},
                                         CoalesceCase{"gl-restore-previous.gif", nullptr},
                                         CoalesceCase{"gl-local-tables.gif", nullptr},
                                         CoalesceCase{"gl-transparent-first.gif", nullptr},
                                         CoalesceCase{"gl-reserved-disposal.gif", nullptr},
                                         CoalesceCase{"gl-damaged.gif", "gl-damaged-intact.gif", 1, 8},
                                         CoalesceCase{"im-moving-sprite.gif", nullptr},
                                         CoalesceCase{"im-optimized.gif", nullptr},
                                         CoalesceCase{"pil-local-tables.gif", nullptr},
                                         CoalesceCase{"pil-moving.gif", nullptr}),
                         [](const auto& Info) {
                             std::string Name = Info.param.File;
                             Name = Name.substr(0, Name.size() - 4);
                             for (char& Ch : Name)
                                 if (!std::isalnum(uint8_t(Ch)))
                                     Ch = '_';
                             return Name;
                         });

} // namespace
