/*
 * Builds a zip image in memory and reads or writes whole files as strings. BuildZip makes one pass
 * over the members, appending local headers and data to one string and central directory entries
 * to another, then joins them and adds the end record. RawDeflate packs members of method 8, and
 * TCipher seals encrypted ones after packing. Overridden sizes and checksums change only the
 * recorded numbers, so headers can disagree with the bytes they describe.
 */
#include "ziparchive/support/TestZip.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <zlib.h>

namespace ziptest {

namespace {

void Put16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
// Low half first, so 0x04034b50 becomes the bytes 50 4B 03 04.
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// Traditional zip stream cipher; its keys depend on every byte so far, so each member needs a
// fresh object.
struct TCipher {
    uint32_t Keys[3] = {0x12345678, 0x23456789, 0x34567890};
    explicit TCipher(const std::string& Password) {
        for (char c : Password)
            Update(uint8_t(c));
    }
    // One bytewise CRC-32 step without the usual inversion before and after, which zlib's crc32
    // would apply.
    static uint32_t Crc(uint32_t crc, uint8_t b) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        return crc;
    }
    void Update(uint8_t c) {
        Keys[0] = Crc(Keys[0], c);
        Keys[1] = (Keys[1] + (Keys[0] & 0xFF)) * 134775813u + 1;
        Keys[2] = Crc(Keys[2], uint8_t(Keys[1] >> 24));
    }
    uint8_t Encrypt(uint8_t plain) {
        const uint32_t t = (Keys[2] & 0xFFFF) | 2;
        const uint8_t out = plain ^ uint8_t((t * (t ^ 1)) >> 8);
        // The keys advance with the plain byte, not the sealed one; a decryptor must do the same
        // to stay in step.
        Update(plain);
        return out;
    }
};

} // namespace

std::string RawDeflate(const std::string& Data, int Level, int Strategy) {
    // Negative window bits give raw deflate, without the zlib header and trailer that zip members
    // must not have.
    z_stream z{};
    if (deflateInit2(&z, Level, Z_DEFLATED, -15, 9, Strategy) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // The bound leaves room for the whole result, so a single Z_FINISH call can complete.
    std::string out(deflateBound(&z, Data.size()) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data()));
    z.avail_in = static_cast<uInt>(Data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

uint32_t Crc32(const std::string& Data) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(Data.data()), static_cast<uInt>(Data.size())));
}

std::string BuildZip(const std::vector<TTestMember>& Members, const TTestZipOptions& Options) {
    std::string file, central;
    for (const TTestMember& m : Members) {
        // Given packed bytes win over the method; without them, any method but 8 stores the plain
        // data.
        std::string packed = m.Packed ? *m.Packed : m.Method == 8 ? RawDeflate(m.Data) : m.Data;
        const uint32_t crc = m.Crc.value_or(Crc32(m.Data));
        uint16_t flag = m.Flag;
        if (m.Descriptor)
            flag |= 0x0008;
        if (m.Encrypted) {
            flag |= 0x0001;
            TCipher cipher(m.Password);
            std::string header(12, '\0');
            for (int i = 0; i < 11; ++i)
                header[i] = char(i * 37 + 11);
            // The last header byte lets a reader test the password: the CRC's top byte, or with a
            // descriptor the time's high byte, 0x60 for 0x5A8C6000.
            header[11] = char(m.Descriptor ? (m.DosDateTime >> 8) & 0xFF : crc >> 24);
            std::string sealed;
            for (char c : header + packed)
                sealed += char(cipher.Encrypt(uint8_t(c)));
            packed = sealed;
        }
        // Taken after encryption, so it counts the 12 header bytes: 5 stored bytes give 17.
        const uint32_t csize = m.CompressedSize.value_or(static_cast<uint32_t>(packed.size()));
        const uint32_t usize = m.UncompressedSize.value_or(static_cast<uint32_t>(m.Data.size()));
        const uint32_t offset = static_cast<uint32_t>(file.size());

        Put32(file, 0x04034b50);
        Put16(file, 20);
        Put16(file, flag);
        Put16(file, m.Method);
        Put32(file, m.DosDateTime);
        Put32(file, m.Descriptor ? 0 : crc);
        Put32(file, m.Descriptor ? 0 : csize);
        Put32(file, m.Descriptor ? 0 : usize);
        Put16(file, static_cast<uint32_t>(m.Name.size()));
        Put16(file, 0);
        file += m.Name + packed;
        if (m.Descriptor) {
            Put32(file, 0x08074b50);
            Put32(file, crc);
            Put32(file, csize);
            Put32(file, usize);
        }

        Put32(central, 0x02014b50);
        Put16(central, m.MadeBy);
        Put16(central, 20);
        Put16(central, flag);
        Put16(central, m.Method);
        Put32(central, m.DosDateTime);
        Put32(central, crc);
        Put32(central, csize);
        Put32(central, usize);
        Put16(central, static_cast<uint32_t>(m.Name.size()));
        // No extra bytes follow, so a nonzero length makes a reader step too far.
        Put16(central, Options.PhantomExtraLength);
        Put16(central, static_cast<uint32_t>(m.Comment.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, m.ExternalAttributes);
        Put32(central, offset);
        central += m.Name + m.Comment;
    }
    const uint32_t centralOffset = static_cast<uint32_t>(file.size());
    file += central;
    if (!Options.OmitEnd) {
        Put32(file, 0x06054b50);
        Put16(file, 0);
        Put16(file, 0);
        Put16(file, static_cast<uint32_t>(Members.size()));
        Put16(file, static_cast<uint32_t>(Members.size()));
        Put32(file, static_cast<uint32_t>(central.size()));
        Put32(file, centralOffset);
        Put16(file, static_cast<uint32_t>(Options.Comment.size()));
        file += Options.Comment;
    }
    return file;
}

void WriteFile(const std::string& Path, const std::string& Data) {
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(Data.data(), static_cast<std::streamsize>(Data.size()));
    if (!out)
        throw std::runtime_error("cannot write " + Path);
}

std::string ReadFile(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + Path);
    std::ostringstream s;
    // An empty file sets the fail state on s, but str() still returns an empty string.
    s << in.rdbuf();
    return s.str();
}

} // namespace ziptest
