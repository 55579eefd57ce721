// Objects that can copy their state from one another and describe themselves through type information.
#pragma once

#include "framework/ClassInfo.h"
#include "rtl/Exceptions.h"
#include "rtl/Object.h"

class TFiler;

class TPersistent : public TObject {
public:
    static const TClassInfo& StaticClassInfo();
    virtual const TClassInfo& ClassType() const { return StaticClassInfo(); }
    const AnsiString& ClassName() const { return ClassType().ClassName(); }
    bool InheritsFrom(const TClassInfo& Ancestor) const { return ClassType().InheritsFrom(Ancestor); }
    bool InheritsFrom(const AnsiString& AncestorName) const { return ClassType().InheritsFrom(AncestorName); }

    // Copies Source's state into this object; falls back on Source->AssignTo and raises EConvertError when
    // neither side knows the other, or when Source is nil.
    virtual void Assign(TPersistent* Source);

    // Declares the values a component stream stores besides the published properties (binary data,
    // lists); see TFiler.
    virtual void DefineProperties(TFiler& Filer);

protected:
    virtual void AssignTo(TPersistent* Dest);
};
