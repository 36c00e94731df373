// The application object: folder, name, version resource (tests/test_version.rc), previous instance.
#include <windows.h>

#include <gtest/gtest.h>

#include "app.h"
#include "testkit.h"

// Path() has no trailing backslash while ProgramDir ends in one, so the test adds it before
// comparing.
TEST(App, FolderNameAndTitle) {
    const std::string dir = testkit::ProgramDir();
    EXPECT_EQ(vbrt::app::Path() + "\\", dir);
    EXPECT_EQ(vbrt::app::ExeName(), "vbrt_wine_test");
    // Clears any title set before, so the fallback to the executable's name can be checked.
    vbrt::app::SetTitle("");
    EXPECT_EQ(vbrt::app::Title(), "vbrt_wine_test");  // the file name until set
    vbrt::app::SetTitle("Dravolin");
    EXPECT_EQ(vbrt::app::Title(), "Dravolin");
    vbrt::app::SetHelpFile(vbrt::app::Path() + "\\Dravolin.hlp");
    EXPECT_EQ(vbrt::app::HelpFile(), dir + "Dravolin.hlp");
}

TEST(App, VersionResourceOfTheProgram) {
    const vbrt::VersionFacts& v = vbrt::app::Version();
    EXPECT_EQ(v.companyName, "http://127.0.0.1/dravolin/");
    EXPECT_EQ(v.productName, "VbrtTest");
    EXPECT_EQ(v.major, 3);
    EXPECT_EQ(v.minor, 14);
    EXPECT_EQ(v.revision, 159);

    vbrt::VersionFacts none;
    // A path that does not exist makes ReadVersionFacts return false; only that result is checked,
    // not what it leaves in the out parameter.
    EXPECT_FALSE(vbrt::app::ReadVersionFacts(testkit::ProgramDir() + "no-such-file.exe", none));
}

TEST(App, PrevInstanceThroughTheNamedMutex) {
    const std::string probe = "\"" + testkit::ProgramDir() + "vbrt_instance_probe.exe\"";
    {
        // The probe runs before this process takes the mutex, so it finds no holder and exits with
        // 0.
        testkit::ChildProcess alone(probe);
        DWORD code = 99;
        ASSERT_TRUE(alone.Wait(20000, &code));
        EXPECT_EQ(code, 0u);
    }
    EXPECT_FALSE(vbrt::app::PrevInstance("VbrtTest.Instance"));  // first holder
    EXPECT_FALSE(vbrt::app::PrevInstance());                     // the answer is kept
    // This process now holds the named mutex, so a second probe sees a previous instance and exits
    // with 1.
    testkit::ChildProcess second(probe);
    DWORD code = 99;
    ASSERT_TRUE(second.Wait(20000, &code));
    EXPECT_EQ(code, 1u);
}
