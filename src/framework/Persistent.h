// Objects that can copy their state from one another.
#pragma once

#include "rtl/Exceptions.h"
#include "rtl/Object.h"

class TPersistent : public TObject {
public:
    // Copies Source's state into this object; falls back on Source->AssignTo and raises EConvertError when
    // neither side knows the other.
    virtual void Assign(TPersistent* Source);

protected:
    virtual void AssignTo(TPersistent* Dest);
};
