#include "programming/KernelFiles.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(KernelFiles, NamesCompareWithoutCase) {
    kvtest::TempDir dir;
    const AnsiString folder = dir.Root() + "/";
    std::ofstream(dir.Path("zelb9400.DLL")) << "k";
    std::ofstream(dir.Path("ZLB71538.DLL")) << "k";
    std::ofstream(dir.Path("zlb71538.dll")) << "k";
    std::filesystem::create_directory(dir.Path("zelb4926.dll"));

    EXPECT_EQ(KernelFilePath(folder, "ZELB9400.dll"), folder + "zelb9400.DLL");
    // The exact name wins over another spelling.
    EXPECT_EQ(KernelFilePath(folder, "ZLB71538.DLL"), folder + "ZLB71538.DLL");
    // A folder of that name is no kernel; a missing kernel keeps its name for the message.
    EXPECT_EQ(KernelFilePath(folder, "ZELB4926.dll"), folder + "ZELB4926.dll");
    EXPECT_EQ(KernelFilePath(folder, "ZLB58_46.dll"), folder + "ZLB58_46.dll");
    EXPECT_EQ(KernelFilePath(folder + "missing/", "ZELB9400.dll"), folder + "missing/ZELB9400.dll");
}

} // namespace
