// Kestrovane's own key in the settings store, under HKEY_LOCAL_MACHINE: the remembered brand, the
// language and the port.
#pragma once

inline constexpr const char* ProgramSettingsKey = "Software\\Tavrosyn\\Kestrovane";
