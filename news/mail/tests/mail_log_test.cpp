// "maillog.txt" entries and the log's bounds.
#include "mail_log.h"

#include <gtest/gtest.h>

namespace news::mail {
namespace {

TEST(MailLog, EntryFormats) {
    MailLog log;
    log.Note("<<<<pop.x.sk>>>>");
    log.Received("+OK ready\r\n");
    log.Command("user jo\r\n");
    log.Command("pass tajne\r\n");
    log.Command("pass x\r\ndele 1\r\nquit\r\n");  // whatever follows "pass " stays out of the log
    EXPECT_EQ("\r\nS:\r\n<<<<pop.x.sk>>>>\r\n\r\nS:\r\n+OK ready\r\n\r\nC:\r\nuser jo\r\n\r\n"
              "C:\r\npass ***\r\n\r\nC:\r\npass ***\r\n\r\n",
              log.Text());
}

TEST(MailLog, BoundedPiecesAndTotal) {
    MailLog log;
    log.Received(std::string(MailLog::kMaxPiece + 10, 'x'));
    EXPECT_EQ("\r\nS:\r\n" + std::string(MailLog::kMaxPiece, 'x') + "[... 10 bytes more]\r\n", log.Text());
    for (int i = 0; i < 1000; ++i) log.Received(std::to_string(i) + std::string(3000, 'y'));
    EXPECT_LE(log.Size(), MailLog::kMaxTotal);
    EXPECT_EQ(log.Size(), log.Text().size());
    // The newest entries stay, whole.
    std::string text = log.Text();
    EXPECT_EQ(0u, text.find("\r\nS:\r\n"));
    EXPECT_NE(std::string::npos, text.find("\r\nS:\r\n999yyy"));
}

}  // namespace
}  // namespace news::mail
