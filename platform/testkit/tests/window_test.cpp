// A window of another process, found by its title and read back through window messages.
#include "testkit.h"

#include <gtest/gtest.h>

#include <string>

// The test finds the sample window by its title and reads back both its title and its edit child's
// text.
TEST(Window, FoundByTitleAndReadWithGetText) {
    // The "č" byte and the process id make the title unique to this run, and the byte exercises
    // the sample window's own command-line parsing.
    const std::string tag = "č" + std::to_string(GetCurrentProcessId());
    testkit::ChildProcess child("\"" + testkit::ProgramDir() + "testkit_sample_window.exe\" " + tag);
    ASSERT_TRUE(child.started());

    HWND window = testkit::WaitForWindow("Sample window " + tag, 20000, child.id());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(testkit::WindowText(window), "Sample window " + tag);
    // 100 is the control id the sample window gives its edit child.
    HWND edit = GetDlgItem(window, 100);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(testkit::WindowText(edit), tag);

    EXPECT_TRUE(testkit::SaveScreenshot(window, testkit::ProgramDir() + "sample_window.bmp"));

    PostMessageA(window, WM_CLOSE, 0, 0);
    DWORD code = 0;
    ASSERT_TRUE(child.Wait(10000, &code));
    // 7 is what the sample window passes to PostQuitMessage on WM_DESTROY, and WinMain returns it.
    EXPECT_EQ(code, 7u);
}
