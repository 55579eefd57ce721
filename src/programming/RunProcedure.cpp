#include "programming/RunProcedure.h"

#include "localisation/LxDictionary.h"
#include "utilfunctions/FrmMessage.h"

namespace {

class TMissingEngine : public TRunProcedure {
public:
    void Execute() override {
        TfrmMessage::BeepShowText(Translate("ERROR: device not programmed") + "\n" +
                                  "The programming engine is not part of this build.");
    }
    bool Succeeded() const override { return false; }
};

} // namespace

std::unique_ptr<TRunProcedure> NewProgrammingProcedure() {
    return std::make_unique<TMissingEngine>();
}
