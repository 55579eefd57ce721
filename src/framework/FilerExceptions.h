// Exceptions of the component streams, the class registry, the type information and the resources.
// Every failure to read a component stream is an EReadError.
#pragma once

#include "rtl/Exceptions.h"

KV_DECLARE_EXCEPTION(EClassNotFound, EReadError);
KV_DECLARE_EXCEPTION(EInvalidImage, EReadError);
KV_DECLARE_EXCEPTION(EComponentError, Exception);
KV_DECLARE_EXCEPTION(EPropertyError, Exception);
KV_DECLARE_EXCEPTION(EPropertyConvertError, Exception);
KV_DECLARE_EXCEPTION(EResNotFound, Exception);
