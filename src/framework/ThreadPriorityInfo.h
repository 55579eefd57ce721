// The identifiers of the thread priorities, for components that publish one.
#pragma once

#include "framework/EnumInfo.h"
#include "framework/Thread.h"

KV_ENUM_INFO(TThreadPriority, tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical)
