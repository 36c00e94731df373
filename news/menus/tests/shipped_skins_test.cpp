// The skins that ship with the program, read from the build's "skins" folder as the program reads
// them: every section names files that exist and carry the tags the page composition fills.
#include <gtest/gtest.h>

#include "files.h"
#include "skins.h"

using namespace dravolin::menus;

namespace {
std::string Read(const std::string& name) {
    return news::ReadFileBytes(std::string(SKINS_DIR) + "/" + name).value_or("<missing " + name + ">");
}
}  // namespace

TEST(ShippedSkins, ThreeSkinsWhoseFilesExistAndCarryTheirTags) {
    std::vector<SkinSection> all;
    for (const char* file : {"dravolin.ini", "obrazky.ini"}) {
        const std::string text = Read(file);
        EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << file << " has CR LF line ends";
        for (const SkinSection& s : ParseSkinFile(text)) all.push_back(s);
    }
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, "Jednoduchý");
    EXPECT_EQ(all[1].name, "Tmavý");
    EXPECT_EQ(all[2].name, "Obrázkový");
    for (const SkinSection& s : all) {
        SCOPED_TRACE(s.name);
        EXPECT_NE(SplitAtTag(Read(s.header), "<dravolin-middle>").second, "");
        const std::string caption = Read(s.caption);
        for (const char* tag : {"<dravolin-caption>", "<dravolin-spolu>", "<dravolin-nove>", "<dravolin-lis>"})
            EXPECT_NE(caption.find(tag), std::string::npos) << tag;
        EXPECT_NE(Read(s.li).find("<dravolin-li>"), std::string::npos);
        if (s.semili) {
            EXPECT_NE(Read(*s.semili).find("<dravolin-li1>"), std::string::npos);
        }
        // Inert HTML only: the page view runs no scripts, and a skin must not need any.
        for (const std::string& f : {Read(s.header), caption, Read(s.li)})
            EXPECT_EQ(f.find("<script"), std::string::npos);
    }
    // The picture skin's pictures are real BMP files.
    EXPECT_EQ(Read("obrazky_pruh.bmp").substr(0, 2), "BM");
    EXPECT_EQ(Read("obrazky_list.bmp").substr(0, 2), "BM");
}
