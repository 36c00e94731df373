/*
 * Reads skin description files and works out what a chosen skin stores and needs. ParseSkinFile
 * cuts the text into sections, and KeyValue takes each line's value. ChooseSkin or SkinListed pick
 * a section among the parsed files. StoreSkin reads the named files through the caller's reader,
 * splits header and caption at their tags and writes the halves through the caller's writer.
 * SkinPictures and SkinFilesNeeded list every file a stored skin depends on, PlainSkinFileName
 * screens a name before it is opened, and the two text functions build the messages for missing
 * files.
 */
#include "skins.h"

#include "cp1250.h"

namespace dravolin::menus {
namespace {

// The value of the first line "key=" of the section (after a CR LF), or nothing.
std::optional<std::string> KeyValue(std::string_view section, std::string_view key) {
    // The leading CR LF makes the key match only at the start of a line, never on the bracket line
    // or inside another value; e.g. in "[Blue]\r\nheader=h.htm\r\nli=l.htm" the needle "\r\nli="
    // yields "l.htm".
    const std::string needle = "\r\n" + std::string(key) + "=";
    const size_t at = text1250::FindNoCase(section, needle);
    if (at == std::string_view::npos) return std::nullopt;
    const size_t start = at + needle.size();
    // npos means the value sits on the section's last line, so it runs to the end of the section.
    const size_t end = section.find("\r\n", start);
    return std::string(section.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

}  // namespace

std::vector<SkinSection> ParseSkinFile(std::string_view text) {
    std::vector<SkinSection> sections;
    // Text before the first "[" belongs to no section and is skipped; text without any "[" gives
    // an empty list.
    size_t open = text.find('[');
    while (open != std::string_view::npos) {
        const size_t next = text.find('[', open + 1);
        const std::string_view section = text.substr(open, next == std::string_view::npos ? std::string_view::npos : next - open);
        SkinSection s;
        const size_t close = section.find(']');
        // Without a "]" the name is everything after the "[" up to the end of the section.
        s.name = std::string(section.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        s.header = KeyValue(section, "header").value_or("");
        s.caption = KeyValue(section, "caption").value_or("");
        s.li = KeyValue(section, "li").value_or("");
        // Only semili keeps an empty optional for a missing line, while the other three become "",
        // so StoreSkin can tell an absent marker from a named one.
        s.semili = KeyValue(section, "semili");
        sections.push_back(std::move(s));
        open = next;
    }
    return sections;
}

std::pair<std::string, std::string> SplitAtTag(std::string_view text, std::string_view tag) {
    const size_t at = text1250::FindNoCase(text, tag);
    // E.g. "<a><DRAVOLIN-MIDDLE><b>" split at "<dravolin-middle>" gives "<a>" and "<b>"; without
    // the tag all of text goes to the first half.
    if (at == std::string_view::npos) return {std::string(text), std::string()};
    return {std::string(text.substr(0, at)), std::string(text.substr(at + tag.size()))};
}

bool PlainSkinFileName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // The colon rules out drives and streams; the other bytes are wildcards, quotes, pipes and
        // control characters.
        if (byte < 0x20 || byte == 0x7F || std::string_view(":*?\"<>|").find(c) != std::string_view::npos) return false;
    }
    static constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    size_t start = 0;
    for (;;) {
        const size_t end = name.find_first_of("\\/", start);
        std::string_view step = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // A step of only dots and blanks is refused, and that includes empty steps, so "..\x",
        // "a\\b" and a name starting with "\" all fail.
        if (step.find_first_not_of(". ") == std::string_view::npos) return false;
        // The platform takes a device name whatever follows its first dot, and drops trailing blanks.
        std::string_view base = step.substr(0, step.find('.'));
        while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
        for (std::string_view device : kDevices)
            if (text1250::EqualsNoCase(base, device)) return false;
        // COM or LPT followed by exactly one digit; e.g. "lpt3.gif" has base "lpt3" and is
        // refused.
        if (base.size() == 4 && base[3] >= '0' && base[3] <= '9' &&
            (text1250::EqualsNoCase(base.substr(0, 3), "COM") || text1250::EqualsNoCase(base.substr(0, 3), "LPT")))
            return false;
        // The last step has passed every check, so the whole name is plain.
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

bool StoreSkin(const SkinSection& section, const SkinFileReader& read, const SkinValueWriter& write) {
    // A file name that is empty (its line is missing) names no file.
    auto file = [&](const std::string& name) -> std::optional<std::string> {
        if (name.empty()) return std::nullopt;
        return read(name);
    };
    // A missing header fails before anything is written; a later failure leaves the earlier values
    // stored but never reaches "Active".
    const auto header = file(section.header);
    if (!header) return false;
    auto [head, foot] = SplitAtTag(*header, "<dravolin-middle>");
    write("header", head);
    write("footer", foot);
    const auto caption = file(section.caption);
    if (!caption) return false;
    auto [cap, capFoot] = SplitAtTag(*caption, "<dravolin-lis>");
    write("caption", cap);
    write("caption-ft", capFoot);
    const auto li = file(section.li);
    if (!li) return false;
    write("li", *li);
    // Without a semili line the stored marker is set to "", so the previous skin's marker does not
    // linger.
    if (section.semili) {
        const auto semili = file(*section.semili);
        if (!semili) return false;
        write("semili", *semili);
    } else {
        write("semili", "");
    }
    // Written last, so "Active" names this section only when every file was read.
    write("Active", section.name);
    return true;
}

std::vector<std::string> SkinPictures(std::string_view html) {
    std::vector<std::string> pictures;
    // The search runs on a lowercase copy but the address is cut from html at the same offsets, so
    // it keeps its letter case.
    const std::string lower = text1250::Lower(html);
    for (std::string_view attribute : {"src", "background"}) {
        for (size_t at = lower.find(attribute); at != std::string::npos; at = lower.find(attribute, at + 1)) {
            // The byte before the name must be a blank or a quote, so "datasrc" or "xsrc" do not
            // count.
            if (at == 0 || std::string_view(" \t\r\n\"'").find(lower[at - 1]) == std::string_view::npos) continue;
            size_t value = lower.find_first_not_of(" \t\r\n", at + attribute.size());
            if (value == std::string::npos || lower[value] != '=') continue;
            value = lower.find_first_not_of(" \t\r\n", value + 1);
            // Nothing follows the "=", so no later match of this attribute can have a value and
            // its search ends.
            if (value == std::string::npos) break;
            size_t end;
            if (lower[value] == '"' || lower[value] == '\'') {
                // A quoted value ends at the same quote; e.g. src = "skins/a.gif" gives the
                // address skins/a.gif and the picture a.gif.
                end = lower.find(lower[value], value + 1);
                ++value;
            } else {
                end = lower.find_first_of(" \t\r\n>", value);
            }
            // An unclosed quote or an unquoted value at the end runs to the end of the text.
            if (end == std::string::npos) end = lower.size();
            const std::string_view address = html.substr(value, end - value);
            // More than six bytes, so "skins/" with no file name behind it is dropped.
            if (address.size() > 6 && text1250::EqualsNoCase(address.substr(0, 5), "skins") &&
                (address[5] == '/' || address[5] == '\\'))
                pictures.emplace_back(address.substr(6));
        }
    }
    return pictures;
}

std::vector<std::string> SkinFilesNeeded(const SkinSection& section, const std::vector<std::string>& fragments) {
    std::vector<std::string> needed;
    auto add = [&needed](const std::string& name) {
        for (const std::string& n : needed)
            if (text1250::EqualsNoCase(n, name)) return;
        needed.push_back(name);
    };
    // The section's own files come first, then the pictures in fragment order.
    for (const std::string* name : {&section.header, &section.caption, &section.li}) add(*name);
    if (section.semili) add(*section.semili);
    for (const std::string& fragment : fragments)
        for (const std::string& picture : SkinPictures(fragment)) add(picture);
    return needed;
}

std::string SkinsMissingText(const std::string& folder) {
    return "Chýbajú vzhľady programu: priečinok " + folder + " chýba alebo v ňom nie je žiadny vzhľad (súbor *.ini).\r\n"
           "Stránka sa nemusí zobraziť správne. Znova nainštalujte Dravolin.";
}

std::string SkinIncompleteText(const std::string& folder, const std::string& skin, const std::string& file) {
    return "Vzhľad " + skin + " je neúplný: v priečinku " + folder + " chýba súbor " + file +
           " alebo sa nedá prečítať.\r\nStránka sa nemusí zobraziť správne. Vyberte iný vzhľad v menu "
           "Nastavenie\\Zmeniť vzhľad alebo znova nainštalujte Dravolin.";
}

bool SkinListed(const std::vector<std::vector<SkinSection>>& files, const std::string& name) {
    for (const auto& sections : files)
        for (const SkinSection& s : sections)
            if (s.name == name) return true;
    return false;
}

std::optional<SkinSection> ChooseSkin(const std::vector<std::vector<SkinSection>>& files,
                                      const std::string& chosenCaption, int index, bool noneActive) {
    for (const auto& sections : files)
        for (const SkinSection& s : sections)
            if (s.name == chosenCaption || (noneActive && index == 0)) return s;
    return std::nullopt;
}

}  // namespace dravolin::menus
