// What Vortel knows of Dravolin. Where Dravolin keeps its settings: the per-user settings store of
// the runtime it was written for files every application under
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<name>, one subkey per section; Dravolin's
// own settings store uses the same key. How a running Dravolin shows itself: the named mutex its
// single-instance check holds for the whole run ("<title>.Instance", the title being "Dravolin").
// The two programs share no code: each name must agree with Dravolin's.
#pragma once

namespace vortel {

// Relative to HKEY_CURRENT_USER.
inline constexpr wchar_t kDravolinSettingsKey[] = L"Software\\VB and VBA Program Settings\\Dravolin";

inline constexpr wchar_t kDravolinInstanceMarker[] = L"Dravolin.Instance";

}  // namespace vortel
