// The exchange with the home server, run by the news window's refresh, and the upload of the
// user's own templates. Windows side: HTTP, the program folder's files, the settings and notes.
#pragma once
#include <string>

namespace dravolin::library {

// The light stage (first true): when due, asks the home server for its info (newest library,
// its name, messages that become notes "Dravolin Info" once each). The full stage (first false):
// after a light stage that got a reply and while `Sync` is not "0", downloads the library when it
// is needed and installs it when it holds more than five records. Each stage that did anything
// leaves an entry in "synclog.txt". Nothing happens offline.
void DownDVPat(bool first);

// One upload pass over the user's entries (see UploadPass); only while online and allowed by the
// user (`Sync` not "0"). True when a template was sent.
bool UploadOwnTemplates();

// Puts an entry in front of "synclog.txt" (without diacritics when the user asked for plain
// names).
void zapislog(const std::string& text);

// Deletes "dv.bin.pat" unless it holds more than five whole records.
void DropUnsoundLibrary();

// Forgets the info reply kept for the run (for tests that run several exchanges in one process).
void ForgetExchangeState();

}  // namespace dravolin::library
