#pragma once
// Whole-file operations on the app data folder.
#include <optional>
#include <string>

namespace yr::files {

// Replaces the file's content as one step: the text goes to a temporary file
// in the same folder, is flushed to disk, and is renamed over the target. On
// failure the old content is untouched and `error` says why.
bool writeTextAtomic(const std::string& path, const std::string& text, std::string* error = nullptr);
bool exists(const std::string& path);
// Creates an empty file (or leaves an existing one empty-or-not as it is).
bool createEmpty(const std::string& path);
// Reads a whole regular file; nullopt and `error` when it can't.
std::optional<std::string> readText(const std::string& path, std::string* error = nullptr);

}  // namespace yr::files
