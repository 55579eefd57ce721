// Brings a control's change from a port's event thread to the GUI thread: at once on the GUI thread, queued
// from any other, and dropped when the control has gone before it could run.
#pragma once

#include <functional>
#include <memory>

class TGuiHandOver {
public:
    void Run(std::function<void()> Change);

private:
    // Lives as long as the control; queued changes hold it weakly.
    std::shared_ptr<char> FAlive = std::make_shared<char>();
};
