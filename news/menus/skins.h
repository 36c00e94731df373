// Skin description files ("skins\*.ini") and the fragments a skin stores for the page frame. A
// file holds sections "[name]" with the lines "header=", "caption=", "li=" and optionally
// "semili=", each naming a file in the skins folder. Portable: files are read and settings
// written through the callbacks given.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravolin::menus {

struct SkinSection {
    std::string name;    // text between the first "[" and the first "]"
    std::string header;  // file names relative to the skins folder, as written
    std::string caption;
    std::string li;
    std::optional<std::string> semili;  // nothing when the section has no "semili=" line
};

// Every section of a description file, in file order. A section runs from a "[" to the next "["
// or the end. A key counts only at the start of a line below the bracket line (CR LF, then the
// key in any letter case); the first one in the section wins; its value runs to the next CR LF,
// or to the end of the text for a last line without one.
std::vector<SkinSection> ParseSkinFile(std::string_view text);

// Splits text at the first tag (found in any letter case): the part before it and the part after
// it, the tag itself dropped. Without the tag: all of text and "".
std::pair<std::string, std::string> SplitAtTag(std::string_view text, std::string_view tag);

// Whether a file name from a description file may be opened in the skins folder: a relative path
// ("\" or "/" between its steps) without a drive, a stream, wildcards or control characters, without
// empty steps or steps of dots alone ("..") and without a device name as a step (CON, PRN, AUX,
// NUL, COM0 to COM9, LPT0 to LPT9, CONIN$, CONOUT$, in any letter case, also with an extension or
// blanks behind it: "com1.htm" opens the port).
bool PlainSkinFileName(std::string_view name);

// Reads a file of the skins folder by its name; nothing when it does not exist.
using SkinFileReader = std::function<std::optional<std::string>(const std::string& name)>;
// Writes one value of the settings section `Skin`.
using SkinValueWriter = std::function<void(const std::string& key, const std::string& value)>;

// Stores a skin's fragments in order: "header"/"footer", "caption"/"caption-ft", "li", "semili"
// (empty without a "semili=" line), and finally "Active" = the section's name. Stops at the first
// file that does not exist and returns false; the values stored before it stay.
bool StoreSkin(const SkinSection& section, const SkinFileReader& read, const SkinValueWriter& write);

// Whether a section of that name is among the files (the name compared exactly).
bool SkinListed(const std::vector<std::vector<SkinSection>>& files, const std::string& name);

// The pictures a fragment of a skin shows from the skins folder: the values of its "src" and
// "background" attributes (any letter case, quoted or not) that begin with "skins/" or "skins\",
// without that beginning, in order.
std::vector<std::string> SkinPictures(std::string_view html);
// Every file of the skins folder that a skin needs: the files its section names (header, caption,
// item, the marker when named) and the pictures of its stored fragments, each name once.
std::vector<std::string> SkinFilesNeeded(const SkinSection& section, const std::vector<std::string>& fragments);

// What the user is told at start when the skins folder holds no skin, and when a file that the
// active skin needs cannot be read.
std::string SkinsMissingText(const std::string& folder);
std::string SkinIncompleteText(const std::string& folder, const std::string& skin, const std::string& file);

// The section that choosing a skin applies: the first one named like the chosen menu caption, or,
// when nothing is active yet and the first element is chosen, the first section of all. Files in
// the order given, sections in file order. Nothing when none matches.
std::optional<SkinSection> ChooseSkin(const std::vector<std::vector<SkinSection>>& files,
                                      const std::string& chosenCaption, int index, bool noneActive);

}  // namespace dravolin::menus
