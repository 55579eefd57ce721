/*
 * Provides the last step of a copy: Assign hands over to the source's AssignTo, and the base
 * AssignTo raises EConvertError. Overrides reach this by calling the inherited method for classes
 * they do not know.
 */
#include "framework/Persistent.h"

const TClassInfo& TPersistent::StaticClassInfo() {
    static const TClassInfo Info("TPersistent", &TObjectClassInfo(), nullptr);
    return Info;
}

void TPersistent::Assign(TPersistent* Source) {
    if (Source == nullptr)
        throw EConvertError("Cannot assign a nil to a " + ClassName());
    Source->AssignTo(this);
}

void TPersistent::DefineProperties(TFiler&) {}

void TPersistent::AssignTo(TPersistent* Dest) {
    throw EConvertError("Cannot assign a " + ClassName() + " to a " + Dest->ClassName());
}
