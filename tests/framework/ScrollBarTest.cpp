// The scroll bar: its range and position, and the moves a user makes on it.
#include "framework/ScrollBar.h"
#include "framework/Forms.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using ScrollBarTest = kvtest::GuiTest;

TEST_F(ScrollBarTest, PositionIsHeldToTheRangeAndChangesAreReported) {
    TScrollBar bar(nullptr);
    int changes = 0;
    bar.OnChange = [&](TObject*) {
        ++changes;
    };
    // The arguments are position, minimum and maximum, so 50 is cut to the maximum of 20.
    bar.SetParams(50, 0, 20);
    EXPECT_EQ(bar.Position(), 20);
    // A maximum of 5 below the minimum of 10 is raised to 10, which leaves 10 as the only
    // position.
    bar.SetParams(20, 10, 5);
    EXPECT_EQ(bar.Max(), 10);
    EXPECT_EQ(bar.Position(), 10);
    bar.SetPosition(10);
    // One change to 20 and one to 10; setting 10 again reports nothing.
    EXPECT_EQ(changes, 2);
    const int width = bar.Width();
    bar.SetKind(sbVertical);
    EXPECT_EQ(bar.Height(), width);
}

TEST_F(ScrollBarTest, AClickInTheTrackMovesAPageAndAHandlerMayChangeTheTarget) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetClientWidth(300);
    form->SetClientHeight(100);
    auto* bar = kvtest::NewControl<TScrollBar>(form.get(), form.get(), "sbView", 10, 10, 280, 17);
    bar->SetParams(0, 0, 100);
    bar->SetPageSize(10);
    std::vector<std::pair<TScrollCode, int>> moves;
    bar->OnScroll = [&](TObject*, TScrollCode code, int& pos) {
        moves.emplace_back(code, pos);
        // The position is passed by reference, so the handler turns the proposed page move from 0
        // to 10 into a move to 7.
        pos = std::min(pos, 7);
    };
    form->Show();
    kvtest::Click(form.get(), "sbView");
    ASSERT_FALSE(moves.empty());
    // Only the first move is checked, as further scroll codes may follow it.
    EXPECT_EQ(moves[0], std::make_pair(scPageDown, 10));
    EXPECT_EQ(bar->Position(), 7);
}

} // namespace
