/*
 * Finds and reads content documents behind one interface, from a folder on disk or from a map of
 * texts. Both sources report a missing document through the return value and an error text.
 * FolderSource puts each path through displayName, so the file it opens is the one that messages
 * name.
 */
#include "platform/content/DocumentSource.h"

#include <algorithm>
#include <filesystem>

#include "platform/storage/Files.h"

namespace fs = std::filesystem;

namespace yr {

// A lone "/" is kept: stripping it would leave an empty root, and paths would then be relative to
// the working directory.
FolderSource::FolderSource(std::string root) : root_(std::move(root)) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

std::string FolderSource::displayName(const std::string& path) const {
    return root_.empty() ? path : root_ + "/" + path;
}

std::optional<std::string> FolderSource::read(const std::string& path, std::string* error) const {
    std::string e;
    auto text = files::readText(displayName(path), &e);
    if (!text && error) *error = e.empty() ? "cannot be read" : e;
    return text;
}

bool FolderSource::exists(const std::string& path) const {
    std::error_code ec;
    return fs::is_regular_file(displayName(path), ec);
}

std::vector<std::string> FolderSource::list(const std::string& folder, const std::string& extension) const {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code passed in, a missing folder gives an empty list instead of an exception.
    fs::directory_iterator it(displayName(folder), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // A separate code, so an entry that cannot be examined is skipped; an error in ec would
        // end the loop.
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        std::string name = it->path().filename().string();
        if (name.size() > extension.size() && name.ends_with(extension))
            names.push_back(name.substr(0, name.size() - extension.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> MemorySource::read(const std::string& path, std::string* error) const {
    auto it = docs_.find(path);
    if (it == docs_.end()) {
        if (error) *error = "does not exist";
        return std::nullopt;
    }
    return it->second;
}

std::vector<std::string> MemorySource::list(const std::string& folder, const std::string& extension) const {
    std::vector<std::string> names;
    const std::string prefix = folder + "/";
    for (auto& [path, text] : docs_) {
        if (!path.starts_with(prefix) || !path.ends_with(extension)) continue;
        std::string rest = path.substr(prefix.size());
        // Files in deeper folders are left out, as in FolderSource, whose iterator does not
        // descend.
        if (rest.size() <= extension.size() || rest.find('/') != std::string::npos) continue;
        names.push_back(rest.substr(0, rest.size() - extension.size()));
    }
    return names;  // the map keeps them sorted
}

}  // namespace yr
