// The registry of classes that component streams create by name.
#pragma once

#include "framework/ClassInfo.h"

// Registers a class under its name; registering it again changes nothing.
void RegisterClass(const TClassInfo& Class);
template <class... T>
void RegisterClasses() {
    (RegisterClass(T::StaticClassInfo()), ...);
}
void UnRegisterClass(const TClassInfo& Class);
// The registered class of that name (case-insensitive), or nil.
const TClassInfo* GetClass(const AnsiString& ClassName);
// Like GetClass, but raises EClassNotFound "Class <name> not found".
const TClassInfo& FindClass(const AnsiString& ClassName);
