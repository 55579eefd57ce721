// One programming run as the main window drives it: created for the run, executed on the GUI thread (its
// waits keep the windows alive), asked for its result and freed.
#pragma once

#include <functional>
#include <memory>

class TRunProcedure {
public:
    virtual ~TRunProcedure() = default;
    virtual void Execute() = 0;
    virtual bool Succeeded() const = 0;
};

using TRunProcedureFactory = std::function<std::unique_ptr<TRunProcedure>()>;

// A run of the programming engine's procedure.
std::unique_ptr<TRunProcedure> NewProgrammingProcedure();
