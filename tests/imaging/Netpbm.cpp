/*
 * Turns the output of external picture tools into samples that tests can compare, and runs those
 * tools. ParseNetpbm walks through the data picture by picture: a Cursor reads the header as
 * words, then takes the raster as a block whose length follows from the header. The position after
 * one raster is where the search for the next picture starts. RunCommand collects a command's
 * output as bytes, zeros included, so its result can go straight into the parser.
 */
#include "imaging/Netpbm.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace kvtest {

namespace {

// Reads forward through data it only refers to, so the string must outlive the cursor.
class Cursor {
public:
    Cursor(const std::string& Data, size_t Pos) : FData(Data), FPos(Pos) {}

    // Skips white space and # comments, then returns the word up to the next white space. That
    // white space stays unread, because after the last header word EndHeader has to step over
    // exactly one byte: more could eat raster bytes that happen to look like white space.
    std::string Token() {
        for (;;) {
            while (FPos < FData.size() && std::isspace(uint8_t(FData[FPos])))
                ++FPos;
            if (FPos < FData.size() && FData[FPos] == '#') {
                while (FPos < FData.size() && FData[FPos] != '\n')
                    ++FPos;
                continue;
            }
            break;
        }
        const size_t start = FPos;
        while (FPos < FData.size() && !std::isspace(uint8_t(FData[FPos])))
            ++FPos;
        if (start == FPos)
            throw std::runtime_error("netpbm: header ends early");
        return FData.substr(start, FPos - start);
    }
    int Number() { return std::stoi(Token()); }
    // The single white-space byte that ends a header.
    void EndHeader() { ++FPos; }
    std::string Take(size_t Count) {
        if (FPos + Count > FData.size())
            throw std::runtime_error("netpbm: raster ends early");
        std::string bytes = FData.substr(FPos, Count);
        FPos += Count;
        return bytes;
    }
    size_t Pos() const { return FPos; }

private:
    const std::string& FData;
    size_t FPos;
};

} // namespace

std::vector<NetpbmImage> ParseNetpbm(const std::string& Data) {
    std::vector<NetpbmImage> images;
    size_t pos = 0;
    while (pos < Data.size()) {
        Cursor cursor(Data, pos);
        const std::string magic = cursor.Token();
        NetpbmImage image;
        int maxval = 255;
        if (magic == "P7") {
            std::map<std::string, std::string> fields;
            // A P7 header is read as pairs of words in any order until ENDHDR.
            for (std::string key = cursor.Token(); key != "ENDHDR"; key = cursor.Token())
                fields[key] = cursor.Token();
            image.Width = std::stoi(fields["WIDTH"]);
            image.Height = std::stoi(fields["HEIGHT"]);
            image.Depth = std::stoi(fields["DEPTH"]);
            maxval = std::stoi(fields["MAXVAL"]);
        } else if (magic == "P4" || magic == "P5" || magic == "P6") {
            image.Width = cursor.Number();
            image.Height = cursor.Number();
            if (magic != "P4")
                maxval = cursor.Number();
            image.Depth = magic == "P6" ? 3 : 1;
        } else {
            throw std::runtime_error("netpbm: unknown format " + magic);
        }
        // A P4 header has no maximum value, so none is read for it.
        if (maxval != 255 && magic != "P4")
            throw std::runtime_error("netpbm: only 8-bit samples are read");
        cursor.EndHeader();
        const size_t pixels = size_t(image.Width) * image.Height;
        if (magic == "P4") {
            // P4 packs eight pixels into a byte and starts each row on a new byte: a width of 13
            // takes (13 + 7) / 8 = 2 bytes. The leftmost pixel is the highest bit, so x = 9 is bit
            // 6 of the second byte. A set bit means black and becomes 0.
            const size_t rowBytes = (image.Width + 7) / 8;
            const std::string raster = cursor.Take(rowBytes * image.Height);
            for (int y = 0; y < image.Height; ++y)
                for (int x = 0; x < image.Width; ++x)
                    image.Samples.push_back((uint8_t(raster[y * rowBytes + x / 8]) >> (7 - x % 8)) & 1 ? 0
                                                                                                       : 255);
        } else {
            const std::string raster = cursor.Take(pixels * image.Depth);
            image.Samples.assign(raster.begin(), raster.end());
        }
        images.push_back(std::move(image));
        pos = cursor.Pos();
        // Line ends between pictures are skipped, so that trailing ones do not start another
        // picture.
        while (pos < Data.size() && std::isspace(uint8_t(Data[pos])))
            ++pos;
    }
    return images;
}

// Only standard output is collected; a caller who wants error messages adds 2>&1. A failing
// command does not throw but shows in Status.
std::string RunCommand(const std::string& Command, int* Status) {
    FILE* pipe = ::popen(Command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + Command);
    std::string output;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    const int status = ::pclose(pipe);
    // A command ended by a signal has no exit status and gives -1.
    if (Status)
        *Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// A file that cannot be opened gives an empty string, not an exception.
std::string ReadFile(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

void WriteFile(const std::string& Path, const std::string& Data) {
    std::ofstream out(Path, std::ios::binary);
    out << Data;
}

} // namespace kvtest
