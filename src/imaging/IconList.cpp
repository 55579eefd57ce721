/*
 * Keeps an ordered list of icons that it owns, each a private copy of what the caller passed in.
 * Adding, loading and assigning all end in Insert, which copies through Adopt and reports through
 * Changed; edits to an owned icon reach Changed by its OnChange handler. FUpdateCount silences
 * Changed while updates are open, so compound operations wrap themselves in BeginUpdate and
 * EndUpdate, and each BeginUpdate needs its matching EndUpdate.
 */
#include "imaging/IconList.h"

#include "framework/Filer.h"
#include "framework/Resources.h"
#include "imaging/ResourceHelpers.h"

#include <algorithm>

KV_PUBLISHED(TIconList) {}

TIconList::TIconList() = default;
TIconList::~TIconList() = default;

void TIconList::CheckIndex(int Index, int Limit) const {
    // Limit itself is allowed: callers pass Count() - 1 to reach an existing entry and Count() for
    // a position where one may be added.
    if (Index < 0 || Index > Limit)
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// A copy of Icon (an empty one for nullptr) that tells the list of its changes.
std::unique_ptr<TIcon> TIconList::Adopt(TIcon* Icon) {
    auto Copy = std::make_unique<TIcon>();
    if (Icon != nullptr)
        Copy->Assign(Icon);
    // Connected only after the copy is made, so that filling the new icon does not notify the
    // list.
    Copy->OnChange = [this](TObject*) {
        Changed();
    };
    return Copy;
}

void TIconList::Changed() {
    if (FUpdateCount == 0 && OnChange)
        OnChange(this);
}

void TIconList::BeginUpdate() {
    ++FUpdateCount;
}

void TIconList::EndUpdate() {
    // A surplus EndUpdate is ignored and cannot push the counter below zero.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
}

void TIconList::Assign(TPersistent* Source) {
    if (Source == nullptr) {
        Clear();
    } else if (auto* List = dynamic_cast<TIconList*>(Source)) {
        // Without this check, assigning a list to itself would clear the icons it is about to
        // copy.
        if (List == this)
            return;
        BeginUpdate();
        Clear();
        for (const auto& Icon : List->FIcons)
            Add(Icon.get());
        EndUpdate();
    } else if (auto* Icon = dynamic_cast<TIcon*>(Source)) {
        BeginUpdate();
        Clear();
        Add(Icon);
        EndUpdate();
    } else {
        TPersistent::Assign(Source);
    }
}

TIcon* TIconList::Get(int Index) const {
    CheckIndex(Index, Count() - 1);
    return FIcons[size_t(Index)].get();
}

void TIconList::Put(int Index, TIcon* Icon) {
    CheckIndex(Index, Count());
    if (Index == Count())
        FIcons.push_back(Adopt(nullptr));
    // Put does not call Changed itself; notification comes through the entry's own OnChange.
    FIcons[size_t(Index)]->Assign(Icon);
}

int TIconList::Add(TIcon* Icon) {
    Insert(Count(), Icon);
    return Count() - 1;
}

void TIconList::Insert(int Index, TIcon* Icon) {
    CheckIndex(Index, Count());
    FIcons.insert(FIcons.begin() + Index, Adopt(Icon));
    Changed();
}

int TIconList::AddResource(const AnsiString& Name) {
    InsertResource(Count(), Name);
    return Count() - 1;
}

void TIconList::InsertResource(int Index, const AnsiString& Name) {
    TResourceStream Stream(Name, Imutils::RT_ICON);
    TIcon Icon;
    // The resource is loaded before the list is touched, so a failed load leaves the entries as
    // they were.
    Icon.LoadFromStream(Stream);
    Insert(Index, &Icon);
}

void TIconList::LoadResource(const std::vector<AnsiString>& Names) {
    // No update is opened here, so each name raises its own notification unless the caller opens
    // one.
    for (const AnsiString& Name : Names)
        AddResource(Name);
}

void TIconList::Delete(int Index) {
    CheckIndex(Index, Count() - 1);
    FIcons.erase(FIcons.begin() + Index);
    Changed();
}

void TIconList::Clear() {
    // Clearing an empty list raises no notification; otherwise the deletions below are reported as
    // one.
    if (FIcons.empty())
        return;
    BeginUpdate();
    while (!FIcons.empty())
        Delete(Count() - 1);
    EndUpdate();
}

void TIconList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1, Count() - 1);
    CheckIndex(Index2, Count() - 1);
    // Only the owning pointers are swapped, so icons obtained from Get stay valid.
    std::swap(FIcons[size_t(Index1)], FIcons[size_t(Index2)]);
    Changed();
}

void TIconList::Move(int CurIndex, int NewIndex) {
    CheckIndex(CurIndex, Count() - 1);
    CheckIndex(NewIndex, Count() - 1);
    auto Icon = std::move(FIcons[size_t(CurIndex)]);
    FIcons.erase(FIcons.begin() + CurIndex);
    // NewIndex counts positions after the removal: moving 0 to 2 in A, B, C gives B, C, A.
    FIcons.insert(FIcons.begin() + NewIndex, std::move(Icon));
    Changed();
}

int TIconList::IndexOf(TIcon* Icon) const {
    // Compares addresses, not images, so it finds icons returned by Get but not the original that
    // was passed to Add.
    const auto It =
        std::find_if(FIcons.begin(), FIcons.end(), [Icon](const auto& Own) { return Own.get() == Icon; });
    return It == FIcons.end() ? -1 : int(It - FIcons.begin());
}

void TIconList::DefineProperties(TFiler& Filer) {
    // The last argument keeps an empty list from being stored.
    Filer.DefineBinaryProperty(
        "Icons", [this](TStream& Stream) { LoadFromStream(Stream); },
        [this](TStream& Stream) { SaveToStream(Stream); }, Count() > 0);
}

void TIconList::LoadFromStream(TStream& Stream) {
    BeginUpdate();
    try {
        Clear();
        int32_t Entries = 0;
        Stream.ReadBuffer(&Entries, 4);
        for (int32_t i = 0; i < Entries; ++i) {
            int32_t Size = 0;
            Stream.ReadBuffer(&Size, 4);
            TIcon Icon;
            if (Size > 0) {
                // The size is checked against what is left of the stream before that many bytes
                // are copied.
                if (Size > Stream.Size() - Stream.Position())
                    throw EReadError("Stream read error");
                // Each icon is read from its own buffer, so its loader cannot run into the next
                // entry.
                TMemoryStream Data;
                Data.CopyFrom(Stream, Size);
                Data.SetPosition(0);
                Icon.LoadFromStream(Data);
            }
            Add(&Icon);
        }
    } catch (...) {
        // Closes the update on failure too, or the list would stay silent afterwards; entries read
        // so far remain.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TIconList::SaveToStream(TStream& Stream) {
    const int32_t Entries = Count();
    Stream.WriteBuffer(&Entries, 4);
    for (const auto& Icon : FIcons) {
        // Saved to memory first because the size has to precede the data; an icon that writes
        // nothing is stored as size 0.
        TMemoryStream Data;
        Icon->SaveToStream(Data);
        const int32_t Size = int32_t(Data.Size());
        Stream.WriteBuffer(&Size, 4);
        if (Size > 0)
            Stream.WriteBuffer(Data.Memory(), Size);
    }
}
