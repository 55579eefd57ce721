// Errors of the settings store and of the registry class that sits on it. Catching ERegistryException
// catches them all.
#pragma once

#include "rtl/Exceptions.h"

KV_DECLARE_EXCEPTION(ERegistryException, Exception);
// The settings file cannot be read or written.
KV_DECLARE_EXCEPTION(ESettingsStoreError, ERegistryException);
// The settings file is not a registry export this store can read; it is left untouched.
KV_DECLARE_EXCEPTION(ESettingsStoreDamaged, ESettingsStoreError);
