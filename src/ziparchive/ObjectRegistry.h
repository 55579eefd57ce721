// Objects written to streams by class name: the classes registered with their load and store routines, and
// the routines that write, read and copy an object through them.
#pragma once

#include "framework/ClassInfo.h"
#include "framework/FilerExceptions.h"
#include "framework/Persistent.h"
#include "rtl/Stream.h"

#include <functional>

using TObjectStreamProc = std::function<void(TPersistent* Object, TStream& Stream)>;

struct tRegisterRec {
    const TClassInfo* Class;
    TObjectStreamProc Load;
    TObjectStreamProc Store;
};

// Registers Class under its name (compared ignoring case); a class registered before keeps its routines.
void DoRegisterClass(TObjectStreamProc Load, TObjectStreamProc Store, const TClassInfo& Class);
bool IsRegistered(const TClassInfo& Class);

// The class name (one length byte, at most 63 characters), then the store routine's data. Raises
// EClassNotFound for a nil object and for a class that is not registered.
void WriteObjectToStream(TObject* Object, TStream& Stream);
// A new object of the class named in the stream, filled by its load routine; EClassNotFound when that class
// is not registered.
TPersistent* ReadObjectFromStream(TStream& Stream);
// A new object made by writing Object to memory and reading it back.
TPersistent* CopyOf(TObject* Object);

// The class name of any object, for messages.
AnsiString ObjectClassName(const TObject* Object);
