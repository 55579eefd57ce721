// The last listen of a transfer whose answers carry no frame number.
#include "programming/ProgrammingProcedure.h"

bool ProgrammingProcedure::AnswersSettle(TAnswerLedger& ledger,
                                         const std::function<TAnswerHeard(int)>& next) {
    // A link slow on every answer still answers copies as late as the slowest answer counted.
    const int listenMs = int(ledger.LongestMs()) + AnswerSettleMs;
    for (TAnswerHeard heard = next(listenMs); heard != ahNone; heard = next(listenMs)) {
        if (heard == ahStray || ledger.Owed() <= 0)
            return false;
        ledger.Heard(heard == ahTaken);
    }
    return true;
}
