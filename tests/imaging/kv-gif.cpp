// Test driver for the GIF picture class.
//   kv-gif info FILE            one JSON object: screen size, loop count and the frames' settings
//   kv-gif frames FILE OUTDIR   each frame's own raster as OUTDIR/frame-NNN.pam (RGB_ALPHA)
//   kv-gif encode IN.pam OUT.gif  a picture (netpbm RGB or RGB_ALPHA, alpha ignored) written through the GIF
//                               picture class, its colours reduced when it has more than 256
// "delay" is the frame's interval in milliseconds; "loop" is the repeat count, null without a looping
// block. Exit status 0 on success, 1 with the message on stderr.
#include "imaging/GIFImage.h"
#include "imaging/Netpbm.h"
#include "rtl/Stream.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// The object is collected in a string and printed in one go, so an exception halfway leaves no
// broken JSON on stdout.
void PrintInfo(const TGIFImage& Image) {
    std::ostringstream json;
    json << "{\"width\":" << Image.GetScreenWidth() << ",\"height\":" << Image.GetScreenHeight()
         << ",\"loop\":";
    // A repeat count of 0 and a missing loop block are different answers, so the second is written
    // as null.
    if (Image.Looping())
        json << Image.RepeatCount();
    else
        json << "null";
    json << ",\"frames\":[";
    for (int i = 0; i < Image.Count(); ++i) {
        const TGIFFrame& frame = *Image.GetFrame(i);
        const int transparent = frame.TransparentIndex();
        json << (i ? "," : "") << "{\"left\":" << frame.TopLeft().X << ",\"top\":" << frame.TopLeft().Y
             << ",\"width\":" << frame.Item().Width << ",\"height\":" << frame.Item().Height
             << ",\"delay\":" << frame.AnimateInterval() << ",\"disposal\":" << int(frame.DisposalMethod())
             << ",\"interlaced\":" << (frame.IsInterlaced() ? "true" : "false") << ",\"transparent\":";
        // A negative index means that the frame has no transparent colour.
        if (transparent >= 0)
            json << transparent;
        else
            json << "null";
        json << ",\"colors\":" << frame.GetColorCount() << "}";
    }
    json << "]}";
    std::cout << json.str() << "\n";
}

// Writes frames as they are stored, without laying them over one another: width and height are
// those of the frame, not of the screen. The folder is not created, so it has to exist.
void WriteFrames(TGIFImage& Image, const std::string& Folder) {
    for (int i = 0; i < Image.Count(); ++i) {
        TGIFFrame& frame = *Image.GetFrame(i);
        const TGIFRaster raster = frame.DecodeRaster();
        const TGIFColorTable& table = frame.Item().ColorTable;
        const int transparent = frame.TransparentIndex();
        const int width = frame.Item().Width, height = frame.Item().Height;
        std::string pam = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
                          "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        pam.reserve(pam.size() + raster.Pixels.size() * 4);
        for (const uint8_t index : raster.Pixels) {
            // The raster holds one palette index per pixel. An index at or beyond the table's
            // Count, such as 5 with 4 colours, is written as mid grey instead of reading past the
            // table's valid entries.
            const TGIFColorItem color =
                index < table.Count ? table.Colors[index] : TGIFColorItem{128, 128, 128};
            pam += char(color.Red);
            pam += char(color.Green);
            pam += char(color.Blue);
            // Transparent pixels keep their palette colour and get alpha 0. Without a transparent
            // colour the index is negative, which no byte value equals, so the whole frame becomes
            // opaque.
            pam += char(index == transparent ? 0 : 255);
        }
        char name[32];
        // Three digits is a minimum: frame 7 becomes 007, frame 1000 takes four digits. The buffer
        // has room for the longest int.
        std::snprintf(name, sizeof name, "/frame-%03d.pam", i);
        TFileStream out(Folder + name, fmCreate);
        out.WriteBuffer(pam.data(), int64_t(pam.size()));
    }
}

void Encode(const std::string& In, const std::string& Out) {
    const std::vector<kvtest::NetpbmImage> pictures = kvtest::ParseNetpbm(kvtest::ReadFile(In));
    // Grey pictures have fewer than three samples per pixel and are refused, as the loop below
    // reads three. If the file holds several pictures, the first is used.
    if (pictures.empty() || pictures[0].Depth < 3)
        throw Exception("not an RGB picture: " + In);
    const kvtest::NetpbmImage& picture = pictures[0];
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(picture.Width, picture.Height);
    for (int y = 0; y < picture.Height; ++y) {
        uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < picture.Width; ++x) {
            // Stepping by Depth skips the alpha sample where there is one: with width 10 and depth
            // 4, pixel (3, 2) starts at (2 * 10 + 3) * 4 = 92. The cast makes the product size_t,
            // so large pictures do not overflow int.
            const uint8_t* sample = &picture.Samples[(size_t(y) * picture.Width + x) * picture.Depth];
            // A 24-bit bitmap row stores blue, green, red, while netpbm stores red, green, blue,
            // so the first and third samples change places.
            row[x * 3] = sample[2];
            row[x * 3 + 1] = sample[1];
            row[x * 3 + 2] = sample[0];
        }
    }
    TGIFImage image;
    image.Assign(&bitmap);
    // The GIF is built in memory first, so a failure while encoding leaves no partial output file.
    TMemoryStream gif;
    image.SaveToStream(gif);
    gif.SaveToFile(Out);
}

// Returns the failure status, so that main can print the text and exit in one statement.
int Usage() {
    std::cerr << "usage: kv-gif info FILE | frames FILE OUTDIR | encode IN.pam OUT.gif\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    try {
        // Each command is matched together with its exact argument count, so a surplus or missing
        // argument leads to the usage text.
        if (command == "info" && argc == 3) {
            TGIFImage image;
            TFileStream in(argv[2], fmOpenRead | fmShareDenyWrite);
            image.LoadFromStream(in);
            PrintInfo(image);
        } else if (command == "frames" && argc == 4) {
            TGIFImage image;
            TFileStream in(argv[2], fmOpenRead | fmShareDenyWrite);
            image.LoadFromStream(in);
            WriteFrames(image, argv[3]);
        } else if (command == "encode" && argc == 4) {
            Encode(argv[2], argv[3]);
        } else {
            return Usage();
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
