/*
 * Checks how CheckHelpFile sorts a help file's bytes into a HelpProblem, and how HelpProblemText
 * words each problem. The tests start from the well-formed file that SmallHelpFile builds, then
 * shorten it or overwrite one field at a time, and expect Damaged each time. Text that does not
 * open like a help file gives NotHelp, and zero bytes give Empty. The second argument of
 * CheckHelpFile is the file's full size, which may be larger than the bytes passed, so a caller
 * can check just the head of the file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "help_file.h"
#include "help_file_fixture.h"

using namespace dravolin::menus;
using helptest::SmallHelpFile;


TEST(HelpFile, OnlyAWholeCompiledHelpFileGoesToTheViewer) {
    EXPECT_EQ(SmallHelpFile().Check(), HelpProblem::None);
    EXPECT_EQ(CheckHelpFile("", 0), HelpProblem::Empty);
    // Inputs that do not begin like a help file count as NotHelp rather than Damaged or Empty, the
    // very short ones included.
    for (const char* other : {"MZ\x90", "<html><body>Pomoc</body></html>", "ITS", "itsf"})
        EXPECT_EQ(CheckHelpFile(other, std::string(other).size()), HelpProblem::NotHelp) << other;

    // Cut short anywhere: in the header, the directory or the content.
    const SmallHelpFile whole;
    // The lengths run from a few bytes to one byte short of the whole file. The fixture's
    // directoryStart, chunkStart and contentStart offsets place cuts inside each region, and every
    // such prefix, passed with its own length as the size, must be Damaged.
    for (size_t length : {size_t{4}, size_t{0x20}, size_t{0x5F}, whole.directoryStart + 0x10, whole.chunkStart + 0x30,
                          whole.contentStart, whole.bytes.size() - 1}) {
        const std::string cut = whole.bytes.substr(0, length);
        EXPECT_EQ(CheckHelpFile(cut, cut.size()), HelpProblem::Damaged) << length;
    }
    // Only the file's head read: the rest counts by the size given.
    EXPECT_EQ(CheckHelpFile(std::string_view(whole.bytes).substr(0, whole.contentStart), whole.bytes.size()),
              HelpProblem::None);
}

TEST(HelpFile, ANumberOfTheHeaderOrDirectoryThatDoesNotFitIsDamage) {
    struct Case {
        const char* what;
        size_t at;
        std::string value;
    };
    const SmallHelpFile file;
    const Case cases[] = {
        {"header length beyond the file", 8, std::string("\xFF\xFF\x00\x00", 4)},
        {"header length too small", 8, std::string("\x10\x00\x00\x00", 4)},
        {"version", 4, std::string("\x01\x00\x00\x00", 4)},
        {"directory beyond the file", 0x48, std::string("\x00\x00\x01\x00", 4)},
        {"directory length overflowing", 0x50, std::string(8, '\xFF')},
        {"content start beyond the file", 0x58, std::string("\x00\x00\x01\x00", 4)},
        {"no directory", file.directoryStart, "ITSX"},
        {"chunk size", file.directoryStart + 0x10, std::string("\x00\x00\x10\x00", 4)},
        {"more chunks than the directory holds", file.directoryStart + 0x2C, std::string("\x02\x00\x00\x00", 4)},
        {"free space beyond the chunk", file.chunkStart + 4, std::string("\xFF\x01\x00\x00", 4)},
        {"a name running past the chunk", file.chunkStart + 0x14, std::string("\xFF\x7F", 2)},
        {"a number without end", file.chunkStart + 0x14, std::string(12, '\x81')},
    };
    for (const Case& c : cases) {
        std::string damaged = file.bytes;
        // Each case copies the whole file and overwrites only value.size() bytes at offset at, so
        // every other field stays valid and the named field alone decides the result.
        damaged.replace(c.at, c.value.size(), c.value);
        EXPECT_EQ(CheckHelpFile(damaged, damaged.size()), HelpProblem::Damaged) << c.what;
    }
    // A page that the listing says runs beyond the file's end.
    EXPECT_EQ(SmallHelpFile(18).Check(), HelpProblem::Damaged);
    // A listed page length of 2 to the 62nd is far past any file size, and it must count as
    // Damaged just as a small excess does.
    EXPECT_EQ(SmallHelpFile(uint64_t{1} << 62).Check(), HelpProblem::Damaged);
}

TEST(HelpFile, TheMessagesNameTheFile) {
    const std::string file = "C:\\Program Files\\Dravolin\\help\\dravolin.CHM";
    EXPECT_EQ(HelpProblemText(HelpProblem::Missing, file, "C:\\windows\\hh.exe"),
              "Pomocníka nie je možné otvoriť, chýba súbor " + file + ".\r\nZnova nainštalujte Dravolin.");
    EXPECT_EQ(HelpProblemText(HelpProblem::NotShown, file, "C:\\windows\\hh.exe"),
              "Pomocníka nie je možné otvoriť, prehliadač pomocníka C:\\windows\\hh.exe nezobrazil súbor " + file + ".");
    // For problems found in the file itself, only the file's path is required in the message; the
    // rest of the wording is left free.
    for (HelpProblem p : {HelpProblem::Empty, HelpProblem::NotHelp, HelpProblem::Damaged})
        EXPECT_NE(HelpProblemText(p, file, "").find(file), std::string::npos);
    // None has no message: the result is an empty string.
    EXPECT_EQ(HelpProblemText(HelpProblem::None, file, ""), "");
}
