// Feeds arbitrary bytes as a form resource to the embedded dictionary reader: the lookup, the counting
// readers and the loaders. Bad data must end in an exception of the run-time library, never in a read past
// the data or an endless loop; counts in the data are never trusted for allocations.
#include "localisation/LxReader.h"
#include "rtl/Stream.h"

namespace {

template <class Action>
void AtProperty(const uint8_t* Data, size_t Size, const char* Property, Action&& Do) {
    TMemoryStream Stream;
    Stream.WriteBuffer(Data, static_cast<int64_t>(Size));
    Stream.SetPosition(0);
    TReader Values(Stream);
    TLxReader Reader(Values);
    try {
        Reader.FindPropertyData("TLxBinaryDictionary", "lxDict", Property);
        Do(Reader);
    } catch (const std::exception&) {
        // refused, as bad data must be
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    AtProperty(Data, Size, "Languages", [](TLxReader& R) { R.SkipLanguages(); });
    AtProperty(Data, Size, "Languages", [](TLxReader& R) {
        TLxLanguages List;
        R.DoGetLanguageDatas(List);
    });
    AtProperty(Data, Size, "Translations", [](TLxReader& R) { R.SkipTranslations(3); });
    AtProperty(Data, Size, "Translations", [](TLxReader& R) {
        TLxTranslations Rows;
        R.DoLoadTranslation(1, 2, 3, Rows);
    });
    AtProperty(Data, Size, "Locales", [](TLxReader& R) {
        TLxLocales List;
        R.DoGetLocaleDatas(List);
    });
    return 0;
}
