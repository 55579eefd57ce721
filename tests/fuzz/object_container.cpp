// Fuzz target: the same file read by a sorted object list and by the file constructor of a plain one, with
// one registered class whose objects carry a counted text; what reads is written and read back the same.
#include "fuzz/FuzzFile.h"
#include "ziparchive/ObjectContainers.h"
#include "ziparchive/ObjectRegistry.h"

#include <cstdint>

namespace {

class TFuzzItem : public TPersistent {
    KV_CLASS(TFuzzItem, TPersistent)
public:
    AnsiString Text;
};

class TFuzzList : public TSortedObjectList {
public:
    TFuzzList() : TSortedObjectList(TDuplicates::dupAccept) {}
    int Compare(TObject* A, TObject* B) const override {
        return static_cast<TFuzzItem*>(A)->Text.compare(static_cast<TFuzzItem*>(B)->Text);
    }
};

void Load(TPersistent* Object, TStream& Stream) {
    uint8_t length = 0;
    Stream.ReadBuffer(&length, 1);
    auto* item = static_cast<TFuzzItem*>(Object);
    item->Text.assign(length, '\0');
    Stream.ReadBuffer(item->Text.data(), length);
}

void Store(TPersistent* Object, TStream& Stream) {
    const AnsiString& text = static_cast<TFuzzItem*>(Object)->Text;
    const auto length = static_cast<uint8_t>(text.size());
    Stream.WriteBuffer(&length, 1);
    Stream.WriteBuffer(text.data(), length);
}

} // namespace

KV_PUBLISHED(TFuzzItem) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool registered = [] {
        DoRegisterClass(Load, Store, TFuzzItem::StaticClassInfo());
        return true;
    }();
    (void)registered;
    const std::string& path = WriteFuzzFile(Data, Size);
    try {
        TObjectList loaded(path);
        loaded.SetOwnsItems(true);
    } catch (const Exception&) {
    }
    TFuzzList list;
    try {
        TFileStream file(path, fmOpenRead);
        list.ReadData(file);
    } catch (const Exception&) {
    }
    // Items read by a list that does not own them are nobody else's here.
    list.SetOwnsItems(true);
    TMemoryStream copy;
    list.WriteData(copy);
    copy.SetPosition(0);
    TFuzzList again;
    again.ReadData(copy);
    again.SetOwnsItems(true);
    if (again.Count() != list.Count())
        __builtin_trap();
    return 0;
}
