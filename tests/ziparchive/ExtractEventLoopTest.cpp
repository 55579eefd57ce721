// Extraction inside a running program: other handlers run while a long member decodes and can cancel it.
#include "framework/GuiThread.h"
#include "support/GuiHarness.h"
#include "ziparchive/support/ZipFixture.h"

#include <gtest/gtest.h>

using namespace ziptest;

namespace {

class ExtractEventLoop : public kvtest::GuiTest {};

TTestMember Stored(const std::string& Name, size_t Size) {
    // Method 0 stores the bytes unpacked, so the 1 MiB member is read in many pieces, and between
    // them queued handlers get their chance to run.
    return {.Name = Name, .Data = std::string(Size, 'k'), .Method = 0};
}

TEST_F(ExtractEventLoop, AHandlerRunDuringExtractionCancelsIt) {
    TZipFixture f({Stored("big.bin", 1 << 20), Stored("after.txt", 10)});
    f.Zip.SetDoAll(true);
    // The handler is queued before the run starts, so it can execute only if UnZip itself
    // processes messages.
    RunQueued([&] { f.Zip.CancelTheOperation(); });
    EXPECT_THROW(f.Zip.UnZip(), EUserCanceled);
    EXPECT_EQ(f.Tree(), std::vector<std::string>{}) << "no partial file";
}

TEST_F(ExtractEventLoop, WithoutProcessMessagesHandlersWaitForTheEnd) {
    TZipFixture f({Stored("big.bin", 1 << 20), Stored("after.txt", 10)});
    f.Zip.SetDoAll(true);
    f.Zip.SetDoProcessMessages(false);
    bool ran = false;
    RunQueued([&] { ran = true; });
    EXPECT_EQ(f.Zip.UnZip(), 2);
    EXPECT_FALSE(ran);
    // Waiting processes the queue, which shows that the handler was delayed and not lost.
    EXPECT_TRUE(kvtest::WaitUntil([&] { return ran; }));
}

} // namespace
