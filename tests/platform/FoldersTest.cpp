#include "platform/DiskSpace.h"
#include "platform/ProgramFolder.h"
#include "platform/WorkFolder.h"

#include "rtl/Exceptions.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform;
namespace fs = std::filesystem;

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram) {
    EXPECT_EQ(ProgramPath(), fs::canonical(KV_BINARY_DIR "/bin/platform_tests").string());
    EXPECT_EQ(ProgramFolder(), fs::canonical(KV_BINARY_DIR "/bin").string() + "/");
}

class WorkFolderTest : public ::testing::Test {
protected:
    // The folders go into a private temporary folder named through TMPDIR.
    WorkFolderTest() {
        // Temp is a member and so already exists when this body runs; the old value has to be read
        // before setenv replaces it.
        if (const char* previous = std::getenv("TMPDIR"))
            FPrevious = previous;
        ::setenv("TMPDIR", (Temp.Root() + "/").c_str(), 1);
    }
    ~WorkFolderTest() override {
        if (FPrevious)
            ::setenv("TMPDIR", FPrevious->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    kvtest::TempDir Temp;

private:
    // Empty means TMPDIR was not set at all, so the destructor unsets it rather than leaving it as
    // an empty string.
    std::optional<std::string> FPrevious;
};

TEST_F(WorkFolderTest, TemporaryFolderFollowsTmpdir) {
    // TMPDIR was set with a closing slash, which the answer drops.
    EXPECT_EQ(TemporaryFolder(), Temp.Root());
    ::unsetenv("TMPDIR");
    EXPECT_EQ(TemporaryFolder(), "/tmp");
}

TEST_F(WorkFolderTest, IsPrivateUniqueAndRemovedWithItsContents) {
    std::string firstPath;
    {
        WorkFolder first("setup-");
        WorkFolder second("setup-");
        firstPath = first.Path();
        EXPECT_NE(first.Path(), second.Path());
        EXPECT_TRUE(first.Path().starts_with(Temp.Root() + "/setup-"));
        EXPECT_TRUE(first.Path().ends_with("/"));
        struct stat info {};
        ASSERT_EQ(::stat(first.Path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);

        fs::create_directories(first.Path() + "a/b");
        std::ofstream(first.Path() + "a/b/file") << "data";
        std::ofstream(Temp.Path("outside")) << "kept";
        // The link leads back to the folder that holds "outside". Removal has to delete the link
        // itself; following it would take "outside" along.
        fs::create_directory_symlink(Temp.Root(), first.Path() + "link");
    }
    EXPECT_FALSE(fs::exists(firstPath));
    EXPECT_TRUE(fs::exists(Temp.Path("outside")));
}

TEST_F(WorkFolderTest, OwnershipMovesWithTheObject) {
    std::string path;
    {
        WorkFolder moved;
        {
            WorkFolder original;
            path = original.Path();
            // The target already owns a folder of its own, so this is assignment over a live
            // owner. When original ends just below, it must no longer remove the path it gave
            // away.
            moved = std::move(original);
        }
        EXPECT_TRUE(fs::is_directory(path));
        EXPECT_EQ(moved.Path(), path);
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(WorkFolderTest, AMissingTemporaryFolderIsReported) {
    ::setenv("TMPDIR", Temp.Path("missing").c_str(), 1);
    EXPECT_THROW(WorkFolder folder, EInOutError);
}

TEST(DiskSpace, AnswersTheFreeBytesOfTheFileSystemOrMinusOne) {
    kvtest::TempDir temp;
    const auto before = FreeDiskSpace(temp.Root());
    EXPECT_GT(before, 0);
    EXPECT_EQ(FreeDiskSpace(temp.Path("missing/deeper")), -1);
    EXPECT_EQ(FreeDiskSpace(""), -1);
}

TEST(DiskSpace, AStandInAnswersForItsLifetime) {
    {
        ScopedFreeDiskSpace fullDisk([](const std::string& path) { return path == "/mnt" ? 4096 : -1; });
        EXPECT_EQ(FreeDiskSpace("/mnt"), 4096);
        {
            ScopedFreeDiskSpace huge([](const std::string&) { return std::int64_t{5} << 40; });
            EXPECT_EQ(FreeDiskSpace("/mnt"), std::int64_t{5} << 40);
        }
        EXPECT_EQ(FreeDiskSpace("/"), -1);
    }
    EXPECT_GT(FreeDiskSpace("/"), 0);
}
