/*
 * Expands a format text by copying the literal stretches and replacing directives with converted
 * arguments. Run drives the work: Parse reads one directive and moves the position past it,
 * Convert fetches the argument and turns it into text, Pad widens the result. Parse and Convert
 * share FNext, the position of the next argument, so parsing has to come before converting. A
 * malformed directive or unsuitable argument ends in Fail, so no partial text is returned.
 */
#include "rtl/Format.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

struct Directive {
    int Index = -1;
    bool LeftAlign = false;
    // -1 stands for not given, here and in Precision, and differs from 0: "%.0f" shows no
    // decimals, "%f" shows two.
    int Width = -1;
    int Precision = -1;
    char Type = 0;
};

class Formatter {
public:
    Formatter(std::string_view fmt, std::initializer_list<TFormatArg> args) : FFmt(fmt), FArgs(args) {}

    AnsiString Run() {
        AnsiString out;
        size_t i = 0;
        while (i < FFmt.size()) {
            const size_t percent = FFmt.find('%', i);
            out.append(
                FFmt.substr(i, percent == std::string_view::npos ? std::string_view::npos : percent - i));
            if (percent == std::string_view::npos)
                break;
            i = percent + 1;
            if (i < FFmt.size() && FFmt[i] == '%') {
                out += '%';
                ++i;
                continue;
            }
            Directive d = Parse(i);
            out += Pad(Convert(d), d);
        }
        return out;
    }

private:
    [[noreturn]] void Fail() const {
        throw EConvertError("Format '" + AnsiString(FFmt) + "' invalid or incompatible with argument");
    }

    // Reads a decimal number; -1 when there is none.
    int Number(size_t& i) {
        if (i >= FFmt.size() || FFmt[i] < '0' || FFmt[i] > '9')
            return -1;
        int n = 0;
        while (i < FFmt.size() && FFmt[i] >= '0' && FFmt[i] <= '9') {
            n = n * 10 + (FFmt[i++] - '0');
            // Checked after each digit, so n cannot overflow however long the run of digits is.
            if (n > 1 << 20)
                Fail();
        }
        return n;
    }

    Directive Parse(size_t& i) {
        Directive d;
        const size_t start = i;
        // This number may be an index or a width; the ":" after it decides. "%1:5d" sets FNext to
        // 1 and reads width 5, while "%5d" goes back to start and reads 5 again as the width.
        int n = Number(i);
        if (n >= 0 && i < FFmt.size() && FFmt[i] == ':') {
            // Later directives count on from here: after "%1:s" a plain "%s" takes argument 2,
            // counted from 0.
            FNext = static_cast<size_t>(n);
            ++i;
        } else {
            i = start;
        }
        if (i < FFmt.size() && FFmt[i] == '-') {
            d.LeftAlign = true;
            ++i;
        }
        d.Width = Number(i);
        if (i < FFmt.size() && FFmt[i] == '.') {
            ++i;
            d.Precision = Number(i);
            if (d.Precision < 0)
                Fail();
        }
        if (i >= FFmt.size())
            Fail();
        d.Type = static_cast<char>(FFmt[i++] | 0x20);
        return d;
    }

    const TFormatArg& Next(TFormatArg::TKind kind) {
        if (FNext >= FArgs.size())
            Fail();
        const TFormatArg& arg = FArgs.begin()[FNext++];
        if (arg.Kind != kind)
            Fail();
        return arg;
    }

    // The sign is added after the zeros and does not count as a digit: -42 with precision 5 gives
    // "-00042".
    static AnsiString Digits(AnsiString digits, bool negative, int precision) {
        if (precision > static_cast<int>(digits.size()))
            digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
        return negative ? "-" + digits : digits;
    }

    // Independent of the C locale, which the GUI library sets from the environment.
    static AnsiString Fixed(int precision, double value) {
        // The largest double has 309 digits before the point, so 400 extra characters also hold
        // the sign and the point.
        std::vector<char> buffer(static_cast<size_t>(precision) + 400);
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::fixed, precision);
        return AnsiString(buffer.data(), result.ptr);
    }

    AnsiString Convert(const Directive& d) {
        switch (d.Type) {
        case 'd': {
            const TFormatArg& arg = Next(TFormatArg::TKind::Integer);
            // Negating in unsigned arithmetic also works for the lowest int64_t, whose positive
            // counterpart does not fit the signed type.
            const uint64_t magnitude = arg.Int < 0 ? 0 - static_cast<uint64_t>(arg.Int) : arg.Int;
            return Digits(std::to_string(magnitude), arg.Int < 0, d.Precision);
        }
        case 'x': {
            const TFormatArg& arg = Next(TFormatArg::TKind::Integer);
            // Int was widened with its sign; cutting a narrower argument back to 32 bits shows -1
            // as FFFFFFFF, not as sixteen Fs.
            const uint64_t value = arg.Wide ? static_cast<uint64_t>(arg.Int) : static_cast<uint32_t>(arg.Int);
            return IntToHex(value, d.Precision);
        }
        case 'f':
            return Fixed(d.Precision < 0 ? 2 : d.Precision, Next(TFormatArg::TKind::Float).Float);
        case 's': {
            const AnsiString& text = Next(TFormatArg::TKind::Text).Text;
            return d.Precision >= 0 ? text.substr(0, static_cast<size_t>(d.Precision)) : text;
        }
        default:
            Fail();
        }
    }

    static AnsiString Pad(AnsiString text, const Directive& d) {
        // Covers a missing width (-1) too; text longer than the width is kept whole.
        if (d.Width <= static_cast<int>(text.size()))
            return text;
        const size_t fill = static_cast<size_t>(d.Width) - text.size();
        if (d.LeftAlign)
            return text.append(fill, ' ');
        return text.insert(0, fill, ' ');
    }

    std::string_view FFmt;
    std::initializer_list<TFormatArg> FArgs;
    size_t FNext = 0;
};

} // namespace

AnsiString FormatArgs(std::string_view Fmt, std::initializer_list<TFormatArg> Args) {
    return Formatter(Fmt, Args).Run();
}
