// Where Dravolin's windows stand: every window keeps its place and size in the settings section
// "General" under its caption without diacritics (".left", ".top", ".width", ".height"), in
// twips (1440 to the inch). Twips are 32-bit here: a window on a wide or high-resolution screen
// lies beyond 32767 twips. And the shared page file "temp.htm", through which every window shows
// HTML in its view.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

namespace htmlview {
class HtmlView;
}

namespace dravolin {

struct TwipsRect {
    int left = 0, top = 0, width = 0, height = 0;
};

int TwipsPerPixelX();
int TwipsPerPixelY();
int ScreenWidthTwips();
int ScreenHeightTwips();
// The window's outer rectangle (caption, menu and frame included), in twips.
TwipsRect WindowTwips(HWND window);
void MoveWindowTwips(HWND window, const TwipsRect& rect);

// A stored placement value ("General" key) as a 32-bit number, or nothing when it is missing or
// no number.
std::optional<int> StoredPlacementValue(const std::string& key);

// The settings key prefix of a window: its caption without diacritics.
std::string PlacementKey(HWND window);
// Stores the window's place unless it is minimised or maximised. A hidden window is stored.
void SaveFormPlacement(HWND window);
// Moves the window to its stored place. A 0 left takes the window's current left (and only then a
// 0 top its current top); a 0 width takes the current width (and only then a 0 height the current
// height). Each stored value replaces its argument; a stored value that is no number leaves that
// dimension as the window has it. The window stays where the user can reach it on the work area
// of the nearest screen: a place where its caption could not be taken is moved wholly onto the
// work area, a size larger than it shrinks to it, and no width or height (0 or less) keeps the
// window's own. With `Options` `niediakritika` "1" the window's
// captions lose their diacritics.
void LoadFormPlacement(HWND window, int& left, int& top, int& width, int& height);

// The shared page file, "temp.htm" in the program's folder.
std::string PageFilePath();
// What the user is told when a page cannot be written into the page file.
inline constexpr char kPageNotWritten[] =
    "Stránku sa nepodarilo zobraziť: súbor temp.htm v priečinku programu sa nedá zapísať.\r\n"
    "Skontrolujte, či je na disku voľné miesto a či sa do priečinka programu dá zapisovať.";
// Replaces the page file by the bytes: deletes it (up to ten tries, waiting 10 ms before each when
// waitFirst, after each failed one otherwise), then writes it whole, over a file that stayed
// locked if need be. False when it could not be written.
bool WritePageFile(const std::string& html, bool waitFirst);
// WritePageFile, and when the page cannot be written the user is told (kPageNotWritten, through the
// host's message box): once, whichever window's page it was, and again only after a page has been
// written in between.
bool WritePageFileOrTell(const std::string& html, bool waitFirst);
// Writes the HTML to the page file and shows it in the view (offline); with no view the file is
// only written. A page that cannot be written is told as above and leaves the view empty: the file
// may still hold another window's page or an earlier result. False when it was not written.
bool ShowHtml(htmlview::HtmlView* view, const std::string& html);

}  // namespace dravolin
