// Waits on the pictures that a Setup window's timer steps while the pointer is over their buttons. A wait
// may see two steps at once on a loaded machine, so none of them waits for one exact frame that may pass.
#pragma once

#include "imaging/ImGIFAnimator.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace setuptest {

// Until Picture shows Frame or a later one: for a picture that plays once and holds its last frame.
inline void WaitForFrameOrLater(TImGIFAnimator* Picture, int Frame) {
    ASSERT_TRUE(kvtest::WaitUntil([&] { return Picture->FrameIndex() >= Frame; })) << Frame;
}

// Until Picture has stepped Steps times.
inline void WaitForSteps(TImGIFAnimator* Picture, int Steps) {
    for (int i = 0; i < Steps; ++i) {
        const int Frame = Picture->FrameIndex();
        ASSERT_TRUE(kvtest::WaitUntil([&] { return Picture->FrameIndex() != Frame; }));
    }
}

// Until a looping Picture has gone past its last frame and started again.
inline void WaitForRestart(TImGIFAnimator* Picture) {
    int Before = Picture->FrameIndex();
    ASSERT_TRUE(kvtest::WaitUntil([&] {
        const int Now = Picture->FrameIndex();
        const bool Restarted = Now < Before;
        Before = Now;
        return Restarted;
    }));
}

} // namespace setuptest
