// The block chooser ("Pridať / blokovať"): one checked list of the user's own blocks followed by
// the sound records of the template library. A checked own block stays enabled, an unchecked one
// is switched off (kept in the file); a checked library record is added under a free name. On
// closing the window asks "Uložiť zmeny?" when something changed, rewrites the user's entry file
// and refreshes the news page.
#pragma once

namespace dravolin::library {

// Control ids of the chooser, for the window's drivers.
constexpr int kChooserList = 101, kChooserComment = 102;

// Opens the chooser modally over the news window.
void ShowBlockChooser();

}  // namespace dravolin::library
