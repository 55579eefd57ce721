// A file on a medium that fails part way (a pulled memory stick, a file cut while it is read): it tells its
// whole size, but reads yield only its first bytes and then an I/O error.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kvtest {

class FailingFile {
public:
    FailingFile(std::vector<std::uint8_t> bytes, std::size_t readable)
        : FBytes(std::move(bytes)), FReadable(std::min(readable, FBytes.size())) {
        const cookie_io_functions_t io{&Read, nullptr, &Seek, nullptr};
        FFile = ::fopencookie(this, "rb", io);
    }
    ~FailingFile() { std::fclose(FFile); }
    FailingFile(const FailingFile&) = delete;
    FailingFile& operator=(const FailingFile&) = delete;

    std::FILE* File() const { return FFile; }

private:
    static ssize_t Read(void* cookie, char* buffer, std::size_t size) {
        auto& file = *static_cast<FailingFile*>(cookie);
        if (file.FPosition >= file.FReadable) {
            errno = EIO;
            return -1;
        }
        const std::size_t count = std::min(size, file.FReadable - file.FPosition);
        std::memcpy(buffer, file.FBytes.data() + file.FPosition, count);
        file.FPosition += count;
        return ssize_t(count);
    }
    static int Seek(void* cookie, off64_t* offset, int whence) {
        auto& file = *static_cast<FailingFile*>(cookie);
        const off64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? off64_t(file.FPosition)
                                                  : off64_t(file.FBytes.size());
        if (base + *offset < 0)
            return -1;
        *offset += base;
        file.FPosition = std::size_t(*offset);
        return 0;
    }

    std::vector<std::uint8_t> FBytes;
    std::size_t FReadable;
    std::size_t FPosition = 0;
    std::FILE* FFile = nullptr;
};

} // namespace kvtest
