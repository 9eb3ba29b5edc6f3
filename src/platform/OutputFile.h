#pragma once
// Files a run writes because it was asked to (pictures, widget dumps): never one of the files
// the caller guards, whatever links lead there, and never left half written. A write goes to
// a temporary file beside the target and is renamed over it only once it is complete.
#include <filesystem>
#include <string>
#include <vector>

namespace kestrin::OutputFile {

// The files no output may replace (the program's own data); kept for the whole run.
void Guard(std::vector<std::filesystem::path> files);

// Empty when `path` may be written; otherwise why not (an empty name, a folder, a device or
// other non-regular file, a folder that does not exist, or a guarded file after resolving links).
std::string Problem(const std::string& path);

// Checks Problem, then writes `bytes` through a temporary file and a rename.
bool Write(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace kestrin::OutputFile
