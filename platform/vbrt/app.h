// The application object: where the program lives, what it is called, whether another copy runs,
// and the facts of its own version resource.
#pragma once
#include <string>

namespace vbrt {

struct VersionFacts {
    std::string companyName;      // Dravolin keeps its home address here
    std::string fileDescription;
    std::string productName;
    int major = 0, minor = 0, revision = 0;  // file version major.minor.x.revision
};

namespace app {

// The program's folder, without a trailing backslash ("C:\Program Files\Dravolin").
std::string Path();
// The program file's name without its extension ("Dravolin").
std::string ExeName();
// The title used by message and input boxes; the file name until set.
std::string Title();
void SetTitle(const std::string& title);
// The help file's path; empty until set.
std::string HelpFile();
void SetHelpFile(const std::string& path);

// True when another process already holds the named mutex "<name>" (default: the title when first
// asked). The first call creates and keeps the mutex for the rest of the run; later calls repeat the
// first answer.
bool PrevInstance(const std::string& mutexName = "");

// The version resource of the running program (read once). Empty fields when it has none.
const VersionFacts& Version();
// The version resource of any file; false when it has none.
bool ReadVersionFacts(const std::string& filePath, VersionFacts& facts);

}  // namespace app
}  // namespace vbrt
