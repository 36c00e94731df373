// The template tools as the rest of Dravolin opens them: the tester for the entry the editor page
// shows, with the wizard and the HTML side window it opens. The tools work on the news window
// (dravolin::CurrentMainWindow()): they read and write the editor page's fields "url", "sablona"
// and "zobrazenie", hide the news window while the tester is open and show it again afterwards.
#pragma once

namespace dravolin {

// The page command "sabtest": downloads the entry's page and opens the tester on it (the command
// switches the news window's always-on-top off around the call, as for its other windows). Does
// nothing while a tester download runs.
void OpenTemplateTester();

}  // namespace dravolin
