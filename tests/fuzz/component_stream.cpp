// Feeds arbitrary bytes to the component stream reader, into a new root and into an existing one. Bad data
// must end in EReadError; whatever reads must write back to a stream that reads and writes the same again.
#include "framework/ClassRegistry.h"
#include "framework/Reader.h"
#include "framework/SampleComponents.h"
#include "framework/Writer.h"

#include <cstdlib>
#include <memory>

namespace {
std::vector<uint8_t> WriteRoot(TComponent* Root) {
    TMemoryStream Stream;
    WriteComponentToStream(Stream, Root);
    return Stream.Bytes();
}

std::unique_ptr<TMemoryStream> StreamOf(const uint8_t* Data, size_t Size) {
    auto Stream = std::make_unique<TMemoryStream>();
    Stream->WriteBuffer(Data, static_cast<int64_t>(Size));
    Stream->SetPosition(0);
    return Stream;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    RegisterClasses<TSample, TSampleChild, TSampleImage>();
    std::unique_ptr<TComponent> Root;
    try {
        Root.reset(ReadComponentFromStream(*StreamOf(Data, Size)));
    } catch (const EReadError&) {
    }
    try {
        TSample Existing(nullptr);
        new TSample(&Existing);                          // an unnamed child that a stream can never name
        (new TSampleChild(&Existing))->SetName("Child"); // and one that the seeds name
        ReadComponentFromStream(*StreamOf(Data, Size), &Existing);
    } catch (const EReadError&) {
    }
    if (Root == nullptr)
        return 0;
    std::vector<uint8_t> First;
    try {
        First = WriteRoot(Root.get());
    } catch (const EWriteError&) {
        return 0; // a name or identifier too long for a short string
    }
    std::unique_ptr<TComponent> Copy(ReadComponentFromStream(*StreamOf(First.data(), First.size())));
    if (WriteRoot(Copy.get()) != First)
        std::abort();
    return 0;
}
