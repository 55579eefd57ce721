/*
 * Builds request frames and judges the replies to them. Request and ChecksumOk both rely on
 * HexSum, so the two directions share one sum. TReplyBuffer gathers the incoming bytes, and once
 * it is complete its Reply has the form that Classify takes.
 */
#include "ComFunWin/DeviceDataFrame.h"

namespace DeviceDataFrame {

AnsiString HexSum(const AnsiString& Bytes) {
    static const char Digits[] = "0123456789ABCDEF";
    std::uint8_t Sum = 0;
    for (char c : Bytes)
        Sum = std::uint8_t(Sum + static_cast<std::uint8_t>(c));
    // A sum of 0x1A3 has already wrapped to 0xA3 and gives "A3".
    return {Digits[Sum >> 4], Digits[Sum & 0x0F]};
}

AnsiString Request(const AnsiString& Address, const AnsiString& Body) {
    AnsiString Frame = AnsiString(1, ENQ) + Address + STX + Body + ETX;
    return Frame + HexSum(Frame) + EOT;
}

bool ChecksumOk(const AnsiString& Reply) {
    if (Reply.size() <= 3)
        return false;
    const std::size_t Digits = Reply.size() - 3;
    return HexSum(Reply.substr(0, Digits)) == Reply.substr(Digits, 2);
}

TDeviceDataResult Classify(const AnsiString& Reply, const AnsiString& Code, const AnsiString* Address) {
    if (Reply.empty())
        return ddNoReply;
    if (Address && (Reply.size() < 3 || Reply.compare(1, 2, *Address) != 0))
        return ddNoReply;
    if (Reply[0] == NAK)
        return ChecksumOk(Reply) ? ddRefused : ddBadReply;
    if (Reply[0] != ACK)
        return ddNoReply;
    // The size is tested before the code, which stands at offsets 4 to 6 behind the mark, the
    // address and STX.
    if (!ChecksumOk(Reply) || Reply.size() < DataOffset || Reply.compare(4, 3, Code) != 0)
        return ddBadReply;
    // A reply without data has its ETX at this offset and so is not taken for busy.
    if (Reply.size() > DataOffset && static_cast<std::uint8_t>(Reply[DataOffset]) == BusyMark)
        return ddBusy;
    return ddOk;
}

void TReplyBuffer::Clear() {
    FBytes.fill(0);
    Restart();
}

void TReplyBuffer::Restart() {
    FIndex = 0;
    FEnd = 0;
}

void TReplyBuffer::Add(const AnsiString& Bytes) {
    for (char c : Bytes) {
        // What follows a complete reply is noise until the next request.
        if (Complete())
            return;
        if (FIndex == Size)
            FIndex = 0;
        FBytes[FIndex] = c;
        if (c == EOT)
            FEnd = FIndex;
        ++FIndex;
    }
}

AnsiString TReplyBuffer::Reply() const {
    return Complete() ? AnsiString(FBytes.data(), FEnd + 1) : AnsiString();
}

AnsiString TReplyBuffer::At(std::size_t Offset, std::size_t Count) const {
    if (Offset >= Size)
        return {};
    // Near the end the count is cut: offset 250 with count 10 gives 6 bytes.
    return AnsiString(FBytes.data() + Offset, std::min(Count, Size - Offset));
}

} // namespace DeviceDataFrame
