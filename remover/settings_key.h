// Where Dravolin keeps its settings: the per-user settings store of the runtime it was written
// for files every application under HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<name>,
// one subkey per section. Dravolin's own settings store uses the same key; the two must agree.
#pragma once

namespace vortel {

// Relative to HKEY_CURRENT_USER.
inline constexpr char kDravolinSettingsKey[] = "Software\\VB and VBA Program Settings\\Dravolin";

}  // namespace vortel
