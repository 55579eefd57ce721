/*
 * Holds the global window pointer, closes the kernel file and loads the open firmware file into
 * memory, leaving ProData empty unless the whole file was read.
 */
#include "programming/ProgrammingHost.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <sys/stat.h>

TProgrammingHost* frmMain = nullptr;

void TProgrammingHost::CloseKernelFile() {
    if (KernelFile)
        std::fclose(KernelFile);
    KernelFile = nullptr;
}

bool TProgrammingHost::ReadProData() {
    ProData.clear();
    if (!ProFile)
        return false;
    struct stat info {};
    const std::int64_t size = ::fstat(fileno(ProFile), &info) == 0 ? std::int64_t(info.st_size) : -1;
    if (size > MaxProFileSize)
        return false;
    std::rewind(ProFile);
    try {
        std::vector<std::uint8_t> bytes(std::size_t(std::max<std::int64_t>(size, 0)));
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), ProFile);
        // A size of -1, from a failed fstat, allocates nothing and is rejected here. ProData is
        // assigned only after this test, so it never holds part of a file.
        if (size < 0 || std::int64_t(got) < size || std::ferror(ProFile)) {
            std::clearerr(ProFile);
            return false;
        }
        ProData = std::move(bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
