/*
 * Raises OnChange, if set, with this object or the nested one as sender.
 */
#include "controls/GaPersistent.h"

void TGaPersistent::Change() {
    if (OnChange)
        OnChange(this);
}

void TGaPersistent::ChangeObject(TObject* Sender) {
    if (OnChange)
        OnChange(Sender);
}

KV_PUBLISHED(TGaPersistent) {
    KV_EVENT(OnChange);
}
