// A streamable list of icons with change notification; entries may be empty.
#pragma once

#include "framework/Icon.h"
#include "framework/Persistent.h"
#include "rtl/Stream.h"

#include <memory>
#include <vector>

class TIconList : public TPersistent {
    KV_CLASS(TIconList, TPersistent)
public:
    TIconList();
    ~TIconList() override;

    // Another list is copied icon by icon, a single icon makes a one-entry list, nullptr clears.
    void Assign(TPersistent* Source) override;

    int Count() const { return int(FIcons.size()); }
    // The entry's icon; an empty entry gives an empty icon.
    TIcon* Get(int Index) const;
    // Replaces the entry's icon by a copy of Icon; Index = Count appends.
    void Put(int Index, TIcon* Icon);
    // Copies of Icon; Add returns the new index.
    int Add(TIcon* Icon);
    void Insert(int Index, TIcon* Icon);
    // An icon held as a resource of the program (type "ICON").
    int AddResource(const AnsiString& Name);
    void InsertResource(int Index, const AnsiString& Name);
    void LoadResource(const std::vector<AnsiString>& Names);
    void Delete(int Index);
    void Clear();
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    int IndexOf(TIcon* Icon) const;

    // OnChange is held back while updates are open and raised once when the outermost one ends.
    void BeginUpdate();
    void EndUpdate();

    // The binary property "Icons": a 32-bit count, then per entry a 32-bit size and that many bytes of icon
    // file; size 0 stands for an empty entry.
    void DefineProperties(TFiler& Filer) override;
    void LoadFromStream(TStream& Stream);
    void SaveToStream(TStream& Stream);

    TNotifyEvent OnChange;

protected:
    virtual void Changed();

private:
    void CheckIndex(int Index, int Limit) const;
    std::unique_ptr<TIcon> Adopt(TIcon* Icon);

    std::vector<std::unique_ptr<TIcon>> FIcons;
    int FUpdateCount = 0;
};
