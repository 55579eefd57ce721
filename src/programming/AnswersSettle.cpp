// The last listen of a transfer whose answers carry no frame number.
#include "programming/ProgrammingProcedure.h"

bool ProgrammingProcedure::AnswersSettle(TAnswerLedger& ledger, const std::function<TAnswerAt(int)>& next) {
    // A link slow on every answer still answers copies as late as the slowest answer counted.
    const int listenMs = int(ledger.LongestMs()) + AnswerSettleMs;
    for (TAnswerAt answer = next(listenMs); answer.Heard != ahNone; answer = next(listenMs)) {
        if (answer.Heard == ahStray ||
            ledger.Heard(answer.Heard == ahTaken, answer.AtMs) == TAnswerLedger::hTooMany)
            return false;
    }
    return true;
}
