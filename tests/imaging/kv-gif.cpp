// Test driver for the GIF picture class.
//   kv-gif info FILE            one JSON object: screen size, loop count and the frames' settings
//   kv-gif frames FILE OUTDIR   each frame's own raster as OUTDIR/frame-NNN.pam (RGB_ALPHA)
// "delay" is the frame's interval in milliseconds; "loop" is the repeat count, null without a looping
// block. Exit status 0 on success, 1 with the message on stderr.
#include "imaging/GIFImage.h"
#include "rtl/Stream.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

void PrintInfo(const TGIFImage& Image) {
    std::ostringstream json;
    json << "{\"width\":" << Image.GetScreenWidth() << ",\"height\":" << Image.GetScreenHeight()
         << ",\"loop\":";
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
        if (transparent >= 0)
            json << transparent;
        else
            json << "null";
        json << ",\"colors\":" << frame.GetColorCount() << "}";
    }
    json << "]}";
    std::cout << json.str() << "\n";
}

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
            const TGIFColorItem color =
                index < table.Count ? table.Colors[index] : TGIFColorItem{128, 128, 128};
            pam += char(color.Red);
            pam += char(color.Green);
            pam += char(color.Blue);
            pam += char(index == transparent ? 0 : 255);
        }
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%03d.pam", i);
        TFileStream out(Folder + name, fmCreate);
        out.WriteBuffer(pam.data(), int64_t(pam.size()));
    }
}

int Usage() {
    std::cerr << "usage: kv-gif info FILE | frames FILE OUTDIR\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    try {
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
        } else {
            return Usage();
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
