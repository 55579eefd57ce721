/*
 * Keeps lists of strings, each with an optional object, and converts them to and from line text,
 * comma text and streams. TStrings does this work through a few virtual operations such as Get,
 * Insert and Delete, so it holds no items itself. TStringList stores them in a vector, can keep
 * them sorted, and reports changes through OnChanging and OnChange. Nested BeginUpdate and
 * EndUpdate calls fold a run of changes into one pair of those events.
 */
#include "rtl/Strings.h"

#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"

#include <algorithm>

namespace {

constexpr const char* IndexOutOfBounds = "List index out of bounds (%d)";

// An empty string needs none here; CommaText deals with the one case where that would be
// ambiguous.
bool NeedsQuotes(const AnsiString& s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == ','; });
}

// Inner quotes are doubled, so a"b becomes "a""b".
AnsiString Quoted(const AnsiString& s) {
    AnsiString out = "\"";
    for (const char c : s) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + '"';
}

bool IsCommaBlank(char c) {
    return c != '\0' && static_cast<unsigned char>(c) <= ' ';
}

} // namespace

// Always throws, so callers need no return after it. Messages without a number pass 0.
void TStrings::Error(const char* Message, int Index) {
    throw EStringListError(Format(Message, Index));
}

// Replaces by deleting and inserting; the object is fetched first because Delete drops it with the
// item.
void TStrings::Put(int Index, const AnsiString& S) {
    TObject* object = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, object);
}

// A list without objects reports null and ignores PutObject, so the methods that take objects work
// on it too.
TObject* TStrings::GetObject(int) const {
    return nullptr;
}

void TStrings::PutObject(int, TObject*) {}

int TStrings::Add(const AnsiString& S) {
    const int index = Count();
    Insert(index, S);
    return index;
}

// The object goes to the index Add returned, which in a sorted list need not be the last. When a
// duplicate is ignored, that is the existing item, whose object is replaced.
int TStrings::AddObject(const AnsiString& S, TObject* AObject) {
    const int index = Add(S);
    PutObject(index, AObject);
    return index;
}

void TStrings::InsertObject(int Index, const AnsiString& S, TObject* AObject) {
    Insert(Index, S);
    PutObject(Index, AObject);
}

void TStrings::AddStrings(const TStrings& Strings) {
    TStringsUpdate update(*this);
    for (int i = 0; i < Strings.Count(); ++i)
        AddObject(Strings.Get(i), Strings.GetObject(i));
}

void TStrings::Assign(const TStrings& Source) {
    // Assigning a list to itself must stop here, as Clear would empty the source before it is
    // copied.
    if (&Source == this)
        return;
    TStringsUpdate update(*this);
    Clear();
    AddStrings(Source);
}

int TStrings::IndexOf(const AnsiString& S) const {
    for (int i = 0; i < Count(); ++i)
        if (AnsiSameText(Get(i), S))
            return i;
    return -1;
}

// Null finds the first item that has no object.
int TStrings::IndexOfObject(const TObject* AObject) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == AObject)
            return i;
    return -1;
}

// Lines without "=" are passed over, and the name ends at the first "=": "a=b=c" has the name "a"
// and the value "b=c".
int TStrings::IndexOfName(const AnsiString& Name) const {
    for (int i = 0; i < Count(); ++i) {
        const AnsiString line = Get(i);
        const size_t equals = line.find('=');
        if (equals != AnsiString::npos && AnsiSameText(std::string_view(line).substr(0, equals), Name))
            return i;
    }
    return -1;
}

AnsiString TStrings::Names(int Index) const {
    const AnsiString line = Get(Index);
    const size_t equals = line.find('=');
    return equals == AnsiString::npos ? AnsiString() : line.substr(0, equals);
}

AnsiString TStrings::ValueFromIndex(int Index) const {
    const AnsiString line = Get(Index);
    const size_t equals = line.find('=');
    return equals == AnsiString::npos ? AnsiString() : line.substr(equals + 1);
}

// A missing name and an empty value both give an empty string; IndexOfName tells them apart.
AnsiString TStrings::Values(const AnsiString& Name) const {
    const int index = IndexOfName(Name);
    return index < 0 ? AnsiString() : ValueFromIndex(index);
}

// An empty Value removes the line. Replacing an existing line goes through Put, which a sorted
// TStringList refuses, though it accepts adding and deleting.
void TStrings::SetValues(const AnsiString& Name, const AnsiString& Value) {
    int index = IndexOfName(Name);
    if (Value.empty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    if (index < 0)
        index = Add(Name + "=" + Value);
    else
        Put(index, Name + "=" + Value);
}

AnsiString TStrings::Text() const {
    AnsiString text;
    for (int i = 0; i < Count(); ++i)
        text += Get(i) + "\r\n";
    return text;
}

// Accepts CR LF, CR or LF as a line break. A break at the very end adds no empty line: "a\r\nb\n"
// gives two items, while "a\n\nb" gives three.
void TStrings::SetText(const AnsiString& Value) {
    TStringsUpdate update(*this);
    Clear();
    size_t start = 0;
    while (start < Value.size()) {
        const size_t end = Value.find_first_of("\r\n", start);
        if (end == AnsiString::npos) {
            Add(Value.substr(start));
            break;
        }
        Add(Value.substr(start, end - start));
        // CR LF is skipped as one break; taken singly, its LF would add an empty line.
        start = end + (Value.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

AnsiString TStrings::CommaText() const {
    // A single empty item is written as a pair of quotes, because an empty text stands for a list
    // with no items.
    if (Count() == 1 && Get(0).empty())
        return "\"\"";
    AnsiString text;
    for (int i = 0; i < Count(); ++i) {
        const AnsiString line = Get(i);
        if (i > 0)
            text += ',';
        text += NeedsQuotes(line) ? Quoted(line) : line;
    }
    return text;
}

// Blanks separate items just as commas do, so "a b,c" gives three items. Two commas in a row
// enclose an empty item.
void TStrings::SetCommaText(const AnsiString& Value) {
    TStringsUpdate update(*this);
    Clear();
    size_t i = 0;
    const size_t n = Value.size();
    auto skipBlanks = [&] {
        while (i < n && IsCommaBlank(Value[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        AnsiString item;
        if (Value[i] == '"') {
            // A quoted item ends at the first single quote character; a doubled one stands for itself.
            for (++i; i < n; ++i) {
                if (Value[i] == '"') {
                    if (i + 1 < n && Value[i + 1] == '"')
                        ++i;
                    else
                        break;
                }
                item += Value[i];
            }
            // Steps over the closing quote; an item whose quote is never closed runs to the end of
            // the text.
            if (i < n)
                ++i;
        } else {
            // A quote inside an unquoted item is an ordinary character.
            const size_t start = i;
            while (i<n&& static_cast<unsigned char>(Value[i])> ' ' && Value[i] != ',')
                ++i;
            item = Value.substr(start, i - start);
        }
        Add(item);
        skipBlanks();
        if (i < n && Value[i] == ',') {
            // A comma as the last character has an empty item after it, which the loop would end
            // without adding: "a," gives "a" and "".
            if (i + 1 == n)
                Add("");
            ++i;
            skipBlanks();
        }
    }
}

// Calls nest; only the outermost pair reaches SetUpdateState.
void TStrings::BeginUpdate() {
    if (FUpdateCount++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate() {
    // A surplus call is ignored, so the count never goes below zero.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

// Reads from the current position to the end, without rewinding the stream first.
void TStrings::LoadFromStream(TStream& Stream) {
    AnsiString data(static_cast<size_t>(Stream.Remaining()), '\0');
    Stream.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
    SetText(data);
}

void TStrings::SaveToStream(TStream& Stream) const {
    const AnsiString text = Text();
    Stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

void TStrings::LoadFromFile(const AnsiString& FileName) {
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TStrings::SaveToFile(const AnsiString& FileName) const {
    TFileStream stream(FileName, fmCreate);
    SaveToStream(stream);
}

void TStringList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        Error(IndexOutOfBounds, Index);
}

// Changing and Changed enclose each change to the items and stay silent during an update, when
// SetUpdateState reports for the whole run.
void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}

// Calls the handlers directly: BeginUpdate has already raised the count, so Changing would stay
// silent.
void TStringList::SetUpdateState(bool Updating) {
    if (Updating) {
        if (OnChanging)
            OnChanging(this);
    } else if (OnChange) {
        OnChange(this);
    }
}

AnsiString TStringList::Get(int Index) const {
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)].Text;
}

// Refused while sorted, since new text in the old place could break the order that Find relies on.
void TStringList::Put(int Index, const AnsiString& S) {
    if (FSorted)
        Error("Operation not allowed on sorted list", 0);
    CheckIndex(Index);
    Changing();
    FItems[static_cast<size_t>(Index)].Text = S;
    Changed();
}

TObject* TStringList::GetObject(int Index) const {
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)].Object;
}

void TStringList::PutObject(int Index, TObject* AObject) {
    CheckIndex(Index);
    Changing();
    FItems[static_cast<size_t>(Index)].Object = AObject;
    Changed();
}

int TStringList::Add(const AnsiString& S) {
    if (!FSorted) {
        InsertItem(Count(), S);
        return Count() - 1;
    }
    // Find gives the place of an equal item or, without one, where S belongs: "b" goes to index 1
    // of "a", "c". An accepted duplicate goes before its equals.
    int index = 0;
    if (Find(S, index)) {
        if (FDuplicates == TDuplicates::dupIgnore)
            return index;
        if (FDuplicates == TDuplicates::dupError)
            Error("String list does not allow duplicates", 0);
    }
    InsertItem(index, S);
    return index;
}

void TStringList::Insert(int Index, const AnsiString& S) {
    if (FSorted)
        Error("Operation not allowed on sorted list", 0);
    // Index may equal Count, which appends.
    if (Index < 0 || Index > Count())
        Error(IndexOutOfBounds, Index);
    InsertItem(Index, S);
}

// Checks neither the index nor the order; its callers have done so.
void TStringList::InsertItem(int Index, const AnsiString& S) {
    Changing();
    FItems.insert(FItems.begin() + Index, Item{S, nullptr});
    Changed();
}

void TStringList::Delete(int Index) {
    CheckIndex(Index);
    Changing();
    FItems.erase(FItems.begin() + Index);
    Changed();
}

void TStringList::Clear() {
    // An already empty list raises no events.
    if (FItems.empty())
        return;
    Changing();
    FItems.clear();
    Changed();
}

// Binary search, valid only while the items are in AnsiCompareText order. Index is set even when
// nothing is found, and among equal items it is the first.
bool TStringList::Find(const AnsiString& S, int& Index) const {
    const auto at =
        std::lower_bound(FItems.begin(), FItems.end(), S, [](const Item& item, const AnsiString& s) {
            return AnsiCompareText(item.Text, s) < 0;
        });
    Index = static_cast<int>(at - FItems.begin());
    return at != FItems.end() && AnsiCompareText(at->Text, S) == 0;
}

int TStringList::IndexOf(const AnsiString& S) const {
    if (!FSorted)
        return TStrings::IndexOf(S);
    int index = 0;
    return Find(S, index) ? index : -1;
}

// Stable, so items that compare equal keep their relative order.
void TStringList::Sort() {
    Changing();
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const Item& a, const Item& b) { return AnsiCompareText(a.Text, b.Text) < 0; });
    Changed();
}

// Sorts before the flag is set, so the order holds from then on. Turning it off leaves the items
// where they are.
void TStringList::SetSorted(bool Value) {
    if (Value && !FSorted)
        Sort();
    FSorted = Value;
}
