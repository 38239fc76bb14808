/*
 * Reads controller binding profiles from JSON into flat lists of control and input path.
 * loadXrBindings fetches the text, parseXrBindings checks the document, and readProfile checks and
 * expands one profile at a time. Problems in the file are not thrown but added to the caller's
 * fault list: an unreadable or malformed file gives no profiles, while a bad profile costs only
 * itself.
 */
#include "platform/vr/OpenXrBindings.h"

#include <nlohmann/json.hpp>

#include "platform/core/Paths.h"
#include "platform/core/TextPlace.h"
#include "platform/storage/Files.h"

namespace yr {

namespace {

using nlohmann::ordered_json;

// In the order of XrControl, since positions here are cast to that enum and back. A new control
// needs its place in both, and in kXrControlCount.
constexpr const char* kControlNames[kXrControlCount] = {"trigger", "primary", "back", "pad", "padTouch", "aim"};

// Searching backwards from position 0 can only match at the start, so the rest of the string is
// not scanned.
bool startsWith(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }

// One profile, or false with the fault noted.
bool readProfile(const ordered_json& p, const std::string& at, const std::string& file, XrProfileBindings& out,
                 std::vector<std::string>& faults) {
    // Returns false so that each check can record its fault and leave readProfile in one
    // statement; the first fault ends the profile.
    auto fault = [&](const std::string& where, const std::string& what) {
        faults.push_back(file + ": " + where + ": " + what + "; that profile is left out");
        return false;
    };
    if (!p.is_object()) return fault(at, "expected an object with \"path\" and \"bindings\"");
    // Unknown members are refused, so a misspelt "hand" is reported and does not quietly fall back
    // to both hands. A "comment" is accepted and ignored.
    for (const auto& [key, value] : p.items())
        if (key != "name" && key != "path" && key != "hands" && key != "bindings" && key != "comment")
            return fault(at + "/" + key, "not a member of a profile (name, path, hands, bindings)");
    // The contains test must come first: p is const, and indexing a const JSON object by a key it
    // lacks is undefined.
    if (!p.contains("path") || !p["path"].is_string() || !startsWith(p["path"].get<std::string>(), "/interaction_profiles/"))
        return fault(at + "/path", "expected an interaction profile path (\"/interaction_profiles/...\")");
    out.path = p["path"].get<std::string>();
    // A name that is missing or not a string is no fault; the path stands in for it.
    out.name = p.contains("name") && p["name"].is_string() ? p["name"].get<std::string>() : out.path;

    std::vector<std::string> hands = {"left", "right"};
    if (p.contains("hands")) {
        const ordered_json& h = p["hands"];
        // A given list replaces the default of both hands and does not add to it.
        hands.clear();
        if (!h.is_array() || h.empty()) return fault(at + "/hands", "expected a list of \"left\" and \"right\"");
        for (size_t i = 0; i < h.size(); ++i) {
            if (!h[i].is_string() || (h[i] != "left" && h[i] != "right"))
                return fault(at + "/hands/" + std::to_string(i), "expected \"left\" or \"right\"");
            hands.push_back(h[i].get<std::string>());
        }
    }

    if (!p.contains("bindings") || !p["bindings"].is_object())
        return fault(at + "/bindings", "expected an object of controls and their input paths");
    bool aim = false;
    for (const auto& [key, value] : p["bindings"].items()) {
        const std::string where = at + "/bindings/" + key;
        int control = -1;
        for (int c = 0; c < kXrControlCount; ++c)
            if (key == kControlNames[c]) control = c;
        if (control < 0) return fault(where, "not a control (trigger, primary, back, pad, padTouch, aim)");
        // A single string and a list are brought to the same form, so the expansion below has one
        // case. An empty list is a fault.
        std::vector<std::string> paths;
        if (value.is_string()) {
            paths.push_back(value.get<std::string>());
        } else if (value.is_array() && !value.empty()) {
            for (size_t i = 0; i < value.size(); ++i) {
                if (!value[i].is_string()) return fault(where + "/" + std::to_string(i), "expected an input path");
                paths.push_back(value[i].get<std::string>());
            }
        } else {
            return fault(where, "expected an input path or a list of them");
        }
        // With both hands, "/input/trigger/value" becomes two bindings,
        // "/user/hand/left/input/trigger/value" and its right-hand twin.
        for (const std::string& path : paths) {
            if (startsWith(path, "/input/")) {
                for (const std::string& hand : hands)
                    out.bindings.push_back({XrControl(control), "/user/hand/" + hand + path});
            } else if (startsWith(path, "/user/hand/left/input/") || startsWith(path, "/user/hand/right/input/")) {
                // Kept even if "hands" leaves that hand out.
                out.bindings.push_back({XrControl(control), path});
            } else {
                return fault(where, "\"" + path + "\" is not an input path (\"/input/...\" or \"/user/hand/left/input/...\")");
            }
        }
        // Reached only once the control's paths were accepted, so a true value means at least one
        // aim binding was added.
        aim = aim || XrControl(control) == XrControl::Aim;
    }
    if (!aim) return fault(at + "/bindings", "a profile needs an \"aim\" pose to point with");
    return true;
}

}  // namespace

const char* xrControlName(XrControl c) { return kControlNames[int(c)]; }

std::vector<XrProfileBindings> parseXrBindings(std::string_view text, const std::string& file,
                                               std::vector<std::string>& faults) {
    std::vector<XrProfileBindings> out;
    ordered_json doc;
    try {
        doc = ordered_json::parse(text);
    } catch (const ordered_json::parse_error& e) {
        // The library's message opens with its own error code and position. Cutting after the
        // first ": " leaves the explanation, since lineAndColumn supplies the place.
        std::string what = e.what();
        if (auto p = what.find(": "); p != std::string::npos) what = what.substr(p + 2);
        // The parser counts bytes from 1 and lineAndColumn is given an offset from 0; the test
        // keeps a count of 0 from wrapping round.
        faults.push_back(file + ": " + lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ": not valid JSON: " + what +
                         "; no controller bindings");
        return out;
    }
    if (!doc.is_object() || !doc.contains("profiles") || !doc["profiles"].is_array()) {
        faults.push_back(file + ": /profiles: expected a list of profiles; no controller bindings");
        return out;
    }
    const ordered_json& profiles = doc["profiles"];
    for (size_t i = 0; i < profiles.size(); ++i) {
        // A fresh object for each entry: readProfile may fail after adding some bindings, and
        // those are dropped with it.
        XrProfileBindings p;
        if (readProfile(profiles[i], "/profiles/" + std::to_string(i), file, p, faults)) out.push_back(std::move(p));
    }
    return out;
}

std::vector<XrProfileBindings> loadXrBindings(const std::string& path, std::vector<std::string>& faults) {
    std::string why;
    auto text = files::readText(path, &why);
    if (!text) {
        faults.push_back(why + "; no controller bindings");
        return {};
    }
    // The path doubles as the file name that opens each fault.
    return parseXrBindings(*text, path, faults);
}

std::string defaultXrBindingsPath() { return contentDir() + "/" + kXrBindingsFile; }

}  // namespace yr
