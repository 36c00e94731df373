// Link addresses as a link's string form reports them.
#include <gtest/gtest.h>

#include "url.h"

// The base directory is /C:/Program Files/Dravolin/, with its space unescaped. Scheme names keep
// their case, backslashes become slashes, and blanks around the href are trimmed.
TEST(Url, ResolvedAgainstThePageFile) {
    const char* base = "file:///C:/Program Files/Dravolin/temp.htm";
    struct Case {
        const char* href;
        const char* resolved;
    } cases[] = {
        {"dravolin:edituj:7", "dravolin:edituj:7"},
        {"DRAVOLIN:ZMAZ:1", "DRAVOLIN:ZMAZ:1"},
        {"http://a.sk/x?y#z", "http://a.sk/x?y#z"},
        {"mailto:a@b.sk", "mailto:a@b.sk"},
        {"#", "file:///C:/Program Files/Dravolin/temp.htm#"},
        {"#a1", "file:///C:/Program Files/Dravolin/temp.htm#a1"},
        {"", "file:///C:/Program Files/Dravolin/temp.htm"},
        {"skins/a.htm", "file:///C:/Program Files/Dravolin/skins/a.htm"},
        {"../x.htm", "file:///C:/Program Files/x.htm"},
        {"../../../x.htm", "file:///C:/x.htm"},
        {"./a/./b/../c.htm", "file:///C:/Program Files/Dravolin/a/c.htm"},
        {"/root.htm", "file:///C:/root.htm"},
        {"sub\\y.htm", "file:///C:/Program Files/Dravolin/sub/y.htm"},
        {"?q=1", "file:///C:/Program Files/Dravolin/temp.htm?q=1"},
        {"  x.htm\n", "file:///C:/Program Files/Dravolin/x.htm"},
        {"//server/share/z.htm", "file://server/share/z.htm"},
    };
    for (const auto& c : cases) EXPECT_EQ(htmlview::ResolveUrl(base, c.href), c.resolved) << c.href;

    // For http, "/c" keeps only the host. A base with no path acts as if it had "/".
    EXPECT_EQ(htmlview::ResolveUrl("http://h.sk/a/b.htm", "/c"), "http://h.sk/c");
    EXPECT_EQ(htmlview::ResolveUrl("http://h.sk/a/b.htm", "c/../d"), "http://h.sk/a/d");
    EXPECT_EQ(htmlview::ResolveUrl("http://h.sk", "c"), "http://h.sk/c");
    // about:blank takes a fragment appended to it, but any other relative href comes back
    // unchanged.
    EXPECT_EQ(htmlview::ResolveUrl("about:blank", "#x"), "about:blank#x");
    EXPECT_EQ(htmlview::ResolveUrl("about:blank", "x.htm"), "x.htm");
}

TEST(Url, FilePathsAndFileAddresses) {
    EXPECT_EQ(htmlview::FileUrlFromPath("C:\\d\\temp.htm"), "file:///C:/d/temp.htm");
    EXPECT_EQ(htmlview::FileUrlFromPath("/tmp/x.htm"), "file:///tmp/x.htm");
    // The scheme is matched without regard to case, "%20" is decoded and the fragment is cut. Any
    // scheme other than file gives "".
    EXPECT_EQ(htmlview::PathFromFileUrl("file:///C:/d/a%20b.htm#x"), "C:/d/a b.htm");
    EXPECT_EQ(htmlview::PathFromFileUrl("FILE:///tmp/x.htm"), "/tmp/x.htm");
    EXPECT_EQ(htmlview::PathFromFileUrl("http://x/y"), "");
    EXPECT_FALSE(htmlview::HasScheme("C:\\x.htm"));
    // Paths to other machines, which the view never opens.
    for (const char* remote : {"\\\\server\\share\\x.gif", "//server/x.gif", "\\/x", "\\\\?\\UNC\\s\\x"})
        EXPECT_TRUE(htmlview::IsNetworkPath(remote)) << remote;
    // A "//srv" href in a file page resolves to an address whose path is still a network path.
    EXPECT_TRUE(htmlview::IsNetworkPath(htmlview::PathFromFileUrl(htmlview::ResolveUrl("file:///C:/d/temp.htm", "//srv/s/x.gif"))));
    for (const char* local : {"C:\\d\\x.gif", "C:/d/x.gif", "/tmp/x.gif", "x.gif", ""})
        EXPECT_FALSE(htmlview::IsNetworkPath(local)) << local;
    EXPECT_TRUE(htmlview::HasScheme("about:blank"));
}
