#include "programming/RunProcedure.h"

#include "programming/ProgrammingProcedure.h"

namespace {

// The engine's procedure, created suspended: its thread never starts, the run executes on the GUI thread.
class TEngineRun : public TRunProcedure {
public:
    void Execute() override { FProcedure.Execute(); }
    bool Succeeded() const override { return FProcedure.Succeeded; }

private:
    ProgrammingProcedure FProcedure{true};
};

} // namespace

std::unique_ptr<TRunProcedure> NewProgrammingProcedure() {
    return std::make_unique<TEngineRun>();
}
