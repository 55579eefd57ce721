// Lists of texts: the abstract TStrings, which controls implement over their own items, and TStringList,
// the plain list that can also keep itself sorted.
#pragma once

#include "rtl/Object.h"

#include <string>
#include <vector>

class TStream;

class TStrings : public TObject {
public:
    virtual int Count() const = 0;
    virtual AnsiString Get(int Index) const = 0;
    virtual void Put(int Index, const AnsiString& S);
    virtual TObject* GetObject(int Index) const;
    virtual void PutObject(int Index, TObject* AObject);
    virtual void Insert(int Index, const AnsiString& S) = 0;
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;

    // Returns the new line's index.
    virtual int Add(const AnsiString& S);
    int AddObject(const AnsiString& S, TObject* AObject);
    void InsertObject(int Index, const AnsiString& S, TObject* AObject);
    void AddStrings(const TStrings& Strings);
    // Replaces the lines and their objects with Source's.
    virtual void Assign(const TStrings& Source);

    // Index of the first line equal to S ignoring case (code-page letters), or -1.
    virtual int IndexOf(const AnsiString& S) const;
    int IndexOfObject(const TObject* AObject) const;
    AnsiString Strings(int Index) const { return Get(Index); }
    TObject* Objects(int Index) const { return GetObject(Index); }
    void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }

    // Lines of the form name=value.
    int IndexOfName(const AnsiString& Name) const;
    AnsiString Names(int Index) const;
    AnsiString Values(const AnsiString& Name) const;
    // An empty value deletes the line; a missing name is added.
    void SetValues(const AnsiString& Name, const AnsiString& Value);
    AnsiString ValueFromIndex(int Index) const;

    // Every line followed by CR LF. Setting splits at CR LF, LF or CR; a final line break adds no line.
    virtual AnsiString Text() const;
    virtual void SetText(const AnsiString& Value);
    // Lines separated by commas; lines holding blanks, commas, quotes or control characters are quoted.
    AnsiString CommaText() const;
    void SetCommaText(const AnsiString& Value);

    // Updates nest: OnChange fires once at the outermost EndUpdate instead of at every change.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    void LoadFromStream(TStream& Stream);
    void SaveToStream(TStream& Stream) const;
    void LoadFromFile(const AnsiString& FileName);
    void SaveToFile(const AnsiString& FileName) const;

protected:
    virtual void SetUpdateState(bool Updating);
    [[noreturn]] static void Error(const char* Message, int Index);

private:
    int FUpdateCount = 0;
};

// Holds an update of a list open for one scope, so that an exception still ends it.
class TStringsUpdate {
public:
    explicit TStringsUpdate(TStrings& Strings) : FStrings(Strings) { FStrings.BeginUpdate(); }
    ~TStringsUpdate() { FStrings.EndUpdate(); }
    TStringsUpdate(const TStringsUpdate&) = delete;
    TStringsUpdate& operator=(const TStringsUpdate&) = delete;

private:
    TStrings& FStrings;
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
public:
    int Count() const override { return static_cast<int>(FItems.size()); }
    AnsiString Get(int Index) const override;
    void Put(int Index, const AnsiString& S) override;
    TObject* GetObject(int Index) const override;
    void PutObject(int Index, TObject* AObject) override;
    int Add(const AnsiString& S) override;
    void Insert(int Index, const AnsiString& S) override;
    void Delete(int Index) override;
    void Clear() override;
    int IndexOf(const AnsiString& S) const override;

    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    // Sorts by AnsiCompareText; equal lines keep their order.
    virtual void Sort();
    // On a sorted list: true when S is present; Index is its position or where it would go.
    bool Find(const AnsiString& S, int& Index) const;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool Updating) override;

private:
    struct Item {
        AnsiString Text;
        TObject* Object = nullptr;
    };
    void CheckIndex(int Index) const;
    void Changing();
    void Changed();
    void InsertItem(int Index, const AnsiString& S);

    std::vector<Item> FItems;
    bool FSorted = false;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
};
