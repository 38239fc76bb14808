#pragma once
// Where scene and prefab documents come from: the content folder on disk, or
// documents held in memory (tests, benchmarks). Paths are relative to the
// content folder and use '/': "scenes/NewMenu.json", "prefabs/Coin.json".
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace yr {

class DocumentSource {
public:
    virtual ~DocumentSource() = default;
    // The document's text, or nullopt with `error` set (missing, unreadable).
    virtual std::optional<std::string> read(const std::string& path, std::string* error) const = 0;
    virtual bool exists(const std::string& path) const = 0;
    // Names (without the extension) of the files in `folder` that end in
    // `extension`, sorted.
    virtual std::vector<std::string> list(const std::string& folder, const std::string& extension) const = 0;
    // How messages name the document: the path a level author can open.
    virtual std::string displayName(const std::string& path) const = 0;
};

class FolderSource final : public DocumentSource {
public:
    explicit FolderSource(std::string root);
    std::optional<std::string> read(const std::string& path, std::string* error) const override;
    bool exists(const std::string& path) const override;
    std::vector<std::string> list(const std::string& folder, const std::string& extension) const override;
    std::string displayName(const std::string& path) const override;
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

class MemorySource final : public DocumentSource {
public:
    MemorySource() = default;
    explicit MemorySource(std::map<std::string, std::string> documents) : docs_(std::move(documents)) {}
    void set(const std::string& path, std::string text) { docs_[path] = std::move(text); }
    std::optional<std::string> read(const std::string& path, std::string* error) const override;
    bool exists(const std::string& path) const override { return docs_.count(path) != 0; }
    std::vector<std::string> list(const std::string& folder, const std::string& extension) const override;
    std::string displayName(const std::string& path) const override { return path; }

private:
    std::map<std::string, std::string> docs_;
};

}  // namespace yr
