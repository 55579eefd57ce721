// The logo record that the tester reads at 0x3E00000 of its memory, whether it arrives over the serial line
// or on the memory card.
#include "programming/ProgrammingProcedure.h"

#include <cstring>

bool ProgrammingProcedure::LogoRecord(std::vector<std::uint8_t>& record) {
    std::FILE* logo = frmMain->LogoFile;
    long length = 0;
    if (logo) {
        if (std::fseek(logo, 0, SEEK_END) != 0 || (length = std::ftell(logo)) < 0 ||
            std::fseek(logo, 0, SEEK_SET) != 0)
            return false;
    }
    record.assign(32 + std::size_t(length), 0);
    std::memcpy(record.data(), "Dati supplement.", 16);
    if (length > 0)
        std::memcpy(record.data() + 16, "Logo.gif", 8); // its NUL and three more zero bytes follow
    else
        std::memset(record.data() + 16, ' ', 12);
    for (int i = 0; i < 4; ++i)
        record[28 + std::size_t(i)] = std::uint8_t(std::uint32_t(length) >> (24 - 8 * i));
    // The length field promises every byte of the file: a file cut short or unreadable goes nowhere.
    return length == 0 || std::fread(record.data() + 32, 1, std::size_t(length), logo) == std::size_t(length);
}
