// The core services' way to the news window: waits, progress texts, the progress bar and the
// message box go to frmMain.
#pragma once
#include "host.h"

namespace dravolin {

class FrmMain;

class MainHost final : public Host {
public:
    explicit MainHost(FrmMain& form) : form_(form) {}
    void Cakaj(long milliseconds) override;
    void SetStatus1(std::string& text, int panel) override;
    void SetProgress(int position) override;
    int Msg(std::string& text, unsigned buttons = 0) override;
    int MsgVerbatim(const std::string& text, unsigned buttons = 0) override;

private:
    FrmMain& form_;
};

}  // namespace dravolin
