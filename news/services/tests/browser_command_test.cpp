#include <gtest/gtest.h>

#include <string>

#include "browser_command.h"

using namespace dravolin;

TEST(BrowserCommand, BatchFilesAreKnownByTheNameThePlatformRuns) {
    for (const char* batch : {"C:\\b\\prehliadac.bat", "C:\\b\\PREHLIADAC.CMD", "\"C:\\a b\\x.Bat\"", "x.bat.",
                              "x.bat ", "x.cmd. .", ".bat", "C:\\Môj prehliadač\\štart.bat"})
        EXPECT_TRUE(RunsThroughCommandInterpreter(batch)) << batch;
    for (const char* program : {"C:\\b\\prehliadac.exe", "C:\\b.bat\\prehliadac.exe", "C:\\b\\bat", "x.batch",
                                "x.com", "", "\""})
        EXPECT_FALSE(RunsThroughCommandInterpreter(program)) << program;
}

// Every character that cmd.exe or a batch file's own lines treat specially keeps the address from a
// batch file; the characters of ordinary web and mail addresses pass.
TEST(BrowserCommand, OnlyAddressesWithoutCharactersSpecialToTheInterpreterFitABatchFile) {
    EXPECT_TRUE(FitsBatchFile("http://127.0.233.1/a-b_c.d~e/f?g=h;i,j+k$l#m[n]@o"));
    EXPECT_TRUE(FitsBatchFile("mailto:jano.novak@example.sk"));
    EXPECT_TRUE(FitsBatchFile("HTTPS://WWW.SME.SK/0123456789"));
    for (char c : std::string("%!\"^&|<>()'`* \t\r\n\\{}\x7F"))
        EXPECT_FALSE(FitsBatchFile(std::string("http://x.sk/a") + c + "b")) << static_cast<int>(c);
    EXPECT_FALSE(FitsBatchFile(std::string("http://x.sk/a\0b", 15)));
    EXPECT_FALSE(FitsBatchFile("http://x.sk/\x9Akoda"));  // "š": may come back as another character
    EXPECT_FALSE(FitsBatchFile("http://host/d%PATH%e"));
    EXPECT_FALSE(FitsBatchFile("mailto:x%USERNAME%&pwn8@y.sk"));
}
