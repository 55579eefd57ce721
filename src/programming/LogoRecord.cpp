// The logo record that the tester reads at 0x3E00000 of its memory, whether it arrives over the serial line
// or on the memory card.
#include "programming/ProgrammingProcedure.h"

#include <cstring>

std::vector<std::uint8_t> ProgrammingProcedure::LogoRecord() {
    std::FILE* logo = frmMain->LogoFile;
    long length = 0;
    if (logo) {
        std::fseek(logo, 0, SEEK_END);
        length = std::max(0L, std::ftell(logo));
        std::fseek(logo, 0, SEEK_SET);
    }
    std::vector<std::uint8_t> record(32 + std::size_t(length), 0);
    std::memcpy(record.data(), "Dati supplement.", 16);
    if (length > 0)
        std::memcpy(record.data() + 16, "Logo.gif", 8); // its NUL and three more zero bytes follow
    else
        std::memset(record.data() + 16, ' ', 12);
    for (int i = 0; i < 4; ++i)
        record[28 + std::size_t(i)] = std::uint8_t(std::uint32_t(length) >> (24 - 8 * i));
    if (length > 0)
        record.resize(32 + std::fread(record.data() + 32, 1, std::size_t(length), logo));
    return record;
}
