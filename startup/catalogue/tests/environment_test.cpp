/*
 * Checks the parsing of a process environment block and the expansion of %name% references against
 * a given list of "name=value" lines, with no real environment involved.
 */
#include "environment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// The block passes 4,096 bytes, so the parser must walk all of it, not a fixed first piece; the
// 403 lines are the two leading ones, 400 fillers and LAST. An empty entry between NULs ends the
// block, and a last line without its NUL is dropped.
TEST(Environment, ParseWalksTheWholeBlock) {
    std::string block = "=C:=C:\\\0A=1\0"s;
    for (int i = 0; i < 400; ++i) block += "FILLER" + std::to_string(i) + "=" + std::string(20, 'x') + '\0';
    block += "LAST=end\0\0"s;
    ASSERT_GT(block.size(), 4096u);
    auto lines = ParseEnvironmentBlock(block);
    ASSERT_EQ(lines.size(), 403u);
    EXPECT_EQ(lines.front(), "=C:=C:\\");
    EXPECT_EQ(lines.back(), "LAST=end");

    EXPECT_EQ(ParseEnvironmentBlock("A=1\0\0B=2\0\0"s), std::vector<std::string>{"A=1"});
    EXPECT_EQ(ParseEnvironmentBlock("A=1\0B=unfinished"s), std::vector<std::string>{"A=1"});
    EXPECT_TRUE(ParseEnvironmentBlock(""s).empty());
}

TEST(Environment, ExpandReferences) {
    const std::vector<std::string> env = {
        "=C:=C:\\", "SystemRoot=C:\\windows", "ProgramData=C:\\ProgramData", "Prog=C:\\Progs",
        "HOME=%SystemRoot%\\home", "  =blank name", "NOEQUALS", "Empty=",
    };
    struct Case { const char* in; const char* out; } cases[] = {
        {"%SystemRoot%\\system32\\a.exe", "C:\\windows\\system32\\a.exe"},
        // The driver-path form, at the start only.
        {"\\SystemRoot\\System32\\drivers\\x.sys", "C:\\windows\\System32\\drivers\\x.sys"},
        {"C:\\ProgramData\\app\\run.exe", "C:\\ProgramData\\app\\run.exe"},
        {"x \\SystemRoot\\a", "x \\SystemRoot\\a"},
        // Only the first reference to each variable.
        {"%Prog%\\a %Prog%\\b", "C:\\Progs\\a %Prog%\\b"},
        // Case-sensitive.
        {"%systemroot%\\a", "%systemroot%\\a"},
        // "%Prog%" is not "%ProgramData%".
        {"%ProgramData%\\x", "C:\\ProgramData\\x"},
        // A value is open to the variables after it, not to those before it.
        {"%HOME%", "%SystemRoot%\\home"},
        {"%Empty%a", "a"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandEnvironmentRefs(c.in, env), c.out) << c.in;

    // Variables are applied in list order, so A's value, put in first, still holds %B% when B's
    // turn comes and is expanded then.
    const std::vector<std::string> ordered = {"A=%B%", "B=done"};
    EXPECT_EQ(ExpandEnvironmentRefs("%A%", ordered), "done");
}

// An expansion keeps at most 1024 characters of the text after the reference: 1500 'z's come back
// as 1024.
TEST(Environment, TextBehindAReferenceIsKeptUpTo1024Characters) {
    std::string tail(1500, 'z');
    std::string out = ExpandEnvironmentRefs("%V%" + tail, {"V=v"});
    EXPECT_EQ(out, "v" + std::string(1024, 'z'));
    // Without a reference the text is untouched however long.
    EXPECT_EQ(ExpandEnvironmentRefs(tail, {"V=v"}), tail);
}

}  // namespace
