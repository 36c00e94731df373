/*
 * Forwards each Host call unchanged to the FrmMain it holds by reference, so that window must
 * outlive this MainHost and every call reaches the same window.
 */
#include "main_host.h"

#include "frm_main.h"

namespace dravolin {

void MainHost::Cakaj(long milliseconds) { form_.Cakaj(milliseconds); }
void MainHost::SetStatus1(std::string& text, int panel) { form_.SetStatus1(text, panel); }
void MainHost::SetProgress(int position) { form_.SetProgress(position); }
int MainHost::Msg(std::string& text, unsigned buttons) { return form_.Msg(text, buttons); }
int MainHost::MsgVerbatim(const std::string& text, unsigned buttons) { return form_.MsgVerbatim(text, buttons); }

}  // namespace dravolin
