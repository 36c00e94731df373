// The template library window ("Hľadanie šablón na internete") and the block chooser ("Pridať /
// blokovať"): modal windows over the news window that offer the sound records of "dv.bin.pat".
#pragma once
#include <string>

namespace dravolin::library {

// Opens the library window. Mode 1 adds the chosen record to the user's entries, mode 2 fills the
// fields of the editor page shown in the news window (the search starts with its site), other
// modes only show the library.
void DVSablony(int mode);

// Shows the text in the open library window's comment label (a download's progress while that
// window is the active one); nothing when the window is not open.
void ShowLibraryComment(const std::string& text);

}  // namespace dravolin::library
