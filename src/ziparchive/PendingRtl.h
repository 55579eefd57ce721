// Stand-ins for run-time library pieces that are being added to rtl; removed once they are there.
#pragma once

#include "rtl/Object.h"

#include <string_view>
#include <vector>

class TStringList : public TObject {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    AnsiString Strings(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    int Add(const AnsiString& S) {
        FItems.push_back(S);
        return Count() - 1;
    }
    void Clear() { FItems.clear(); }
    void Assign(const TStringList& Source) { FItems = Source.FItems; }

private:
    std::vector<AnsiString> FItems;
};

std::string Cp1252ToUtf8(std::string_view Text);
