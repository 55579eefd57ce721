// Settings objects of the instrument library: every change raises OnChange, and a nested settings object
// (or pen, or font) hands its changes on to its owner through the owner's ChangeObject.
#pragma once

#include "framework/Persistent.h"

class TGaPersistent : public TPersistent {
    KV_CLASS(TGaPersistent, TPersistent)
public:
    // Calls OnChange with this object; descendants recompute derived values first.
    virtual void Change();
    // Calls OnChange with Sender, the nested object that changed.
    virtual void ChangeObject(TObject* Sender);
    // A handler that passes a nested object's changes on through ChangeObject.
    TNotifyEvent ChangeObjectHandler() {
        return [this](TObject* Sender) {
            ChangeObject(Sender);
        };
    }

    TNotifyEvent OnChange;

protected:
    // Stores a differing value and notifies.
    template <class T>
    void Update(T& Field, const T& Value) {
        if (Field == Value)
            return;
        Field = Value;
        Change();
    }
};
