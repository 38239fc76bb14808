#include "platform/content/ContentFault.h"

#include <algorithm>
#include <cctype>

namespace yr {

bool FaultList::add(ContentFault fault) {
    if (!seen_.insert(fault.text()).second) return false;
    faults_.push_back(std::move(fault));
    return true;
}

std::vector<std::string> FaultList::texts() const {
    std::vector<std::string> out;
    out.reserve(faults_.size());
    for (auto& f : faults_) out.push_back(f.text());
    return out;
}

namespace {
bool sameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Edit distance with swapped neighbours counted as one slip, letters compared
// without case: "rigidbody" is close to "Rigidbody", "Gaol" to "Goal".
size_t distance(std::string_view a, std::string_view b) {
    std::vector<size_t> prev2(b.size() + 1), prev(b.size() + 1), row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            row[j] = std::min({prev[j] + 1, row[j - 1] + 1, prev[j - 1] + (sameLetter(a[i - 1], b[j - 1]) ? 0 : 1)});
            if (i > 1 && j > 1 && sameLetter(a[i - 1], b[j - 2]) && sameLetter(a[i - 2], b[j - 1]))
                row[j] = std::min(row[j], prev2[j - 2] + 1);
        }
        std::swap(prev2, prev);
        std::swap(prev, row);
    }
    return prev[b.size()];
}
}  // namespace

std::string didYouMean(std::string_view name, const std::vector<std::string_view>& candidates) {
    // About one slip in three letters; a name of one or two letters only
    // matches when it differs in case.
    const size_t limit = name.size() / 3;
    std::string_view best;
    size_t bestDistance = limit + 1;
    for (auto c : candidates) {
        size_t d = distance(name, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    if (best.empty()) return {};
    return " (did you mean \"" + std::string(best) + "\"?)";
}

}  // namespace yr
