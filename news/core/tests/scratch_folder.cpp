/*
 * Makes a fresh folder for one test under the system temp folder, named by a steady-clock stamp
 * and a process-wide counter so two folders made in the same tick still differ. It points the
 * program folder at the new folder, and on destruction removes the folder and clears the program
 * folder.
 */
#include "scratch_folder.h"

#include <atomic>
#include <chrono>
#include <filesystem>

#include "files.h"

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path p = fs::temp_directory_path() / ("newscore-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(p);
    path_ = p.string();
    news::SetProgramFolder(path_);
}

ScratchFolder::~ScratchFolder() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
    news::SetProgramFolder("");
}

std::string ScratchFolder::File(const std::string& name) const { return path_ + news::kPathSeparator + name; }
