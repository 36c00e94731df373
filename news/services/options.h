// Option getters and window helpers shared by Dravolin's windows.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace dravolin {

// `Options` `Slider` (1 to 10; anything else gives 5), read when reload is true or on first use,
// else the value kept from then.
int16_t GetSliderSetting(bool reload);

// The installation number (1 to 5000 as text): `General` `id`, made and stored on first use when
// it is missing or not a plain number. Kept for the run.
std::string GetUserId();

// True only when the program's active form is the main window showing its plain caption
// "Dravolin" (not the entry editor, not a dialog or message box).
bool IsMainWindowActive();

// The text without diacritics when `Options` `niediakritika` is "1", else unchanged.
std::string OptionalStripDiacritics(const std::string& text);

// Replaces the window's caption and the caption of every control and menu item on it by its
// diacritics-free form. Edit fields, lists and combo boxes keep their text (it is not a caption).
void StripFormCaptions(HWND window);

// When `Options` `niediakritika` is "1", replaces every item of the combo box by its
// diacritics-free form (item data and selection kept).
void StripComboItems(HWND combo);

// The options dialog's range-checked getters, read from `Options` at every call: days between
// template library downloads (`m14`, 1 to 30, else 14), days between info requests (`m2`, 1 to 15,
// else 2) and the seconds a POP3 dialogue may take (`timeout`, 30 to 3600, else 60).
int16_t mx14();
int16_t mx2();
int16_t getTimeOut();

// Forgets the kept Slider value and installation number (for tests and after the settings key was
// removed).
void ForgetCachedOptions();

}  // namespace dravolin
