// The root of the class tree and the plain event type shared by every layer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Texts are 8-bit Windows-1252 byte strings.
using AnsiString = std::string;

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
