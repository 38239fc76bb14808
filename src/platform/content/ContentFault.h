#pragma once
// A fault in a scene or prefab document, as the level author reads it:
//     content/scenes/PIKE_EASY.json: /objects/4/components/1/mass: expected a float (a number), got a string
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace yr {

struct ContentFault {
    std::string file;   // as the author opens it
    std::string where;  // a JSON pointer, or "line L, column C"; empty: the whole document
    std::string what;

    std::string text() const { return file + ": " + (where.empty() ? "(root)" : where) + ": " + what; }
    bool operator==(const ContentFault&) const = default;
};

// Faults in the order they were found; a fault already listed is not listed
// again (a prefab placed twenty times has its faults once).
class FaultList {
public:
    // False when the fault was already listed.
    bool add(ContentFault fault);
    const std::vector<ContentFault>& all() const { return faults_; }
    bool empty() const { return faults_.empty(); }
    size_t size() const { return faults_.size(); }
    std::vector<std::string> texts() const;

private:
    std::vector<ContentFault> faults_;
    std::unordered_set<std::string> seen_;
};

// "(did you mean "mass"?)" when one of the candidates is close to `name`,
// with a leading space; empty otherwise.
std::string didYouMean(std::string_view name, const std::vector<std::string_view>& candidates);

}  // namespace yr
