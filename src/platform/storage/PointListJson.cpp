/*
 * Writes a point list by appending text piece by piece, but reads one through a parsed nlohmann
 * document. The text reader only parses and then hands over to the document reader, so both apply
 * the same checks. Those run from the outside in, and the first fault ends the read without a
 * partial list. No state is kept between calls.
 */
#include "platform/storage/PointListJson.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/core/TextPlace.h"

namespace yr::json {

namespace {

void appendFloat(std::string& out, float v) {
    if (!std::isfinite(v)) {
        // JSON has no text for these; the reader refuses the file rather
        // than taking a made-up point.
        out += "null";
        return;
    }
    if (v == 0 && std::signbit(v)) {
        // "-0" reads back as the whole number 0; a fraction keeps the sign.
        out += "-0.0";
        return;
    }
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars adds no terminating zero, so r.ptr marks where the text ends. A whole value such as
    // 1.0f comes out as "1", which the reader accepts as a number too.
    out.append(buf, r.ptr);
}

void appendString(std::string& out, std::string_view s) {
    // dump() adds the quotes and escapes the text, and throws if it is not valid UTF-8.
    out += nlohmann::json(std::string(s)).dump();
}

// Returns false so that readCoordinate can report and leave in one statement; a null `error` drops
// the text.
bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

bool readCoordinate(const nlohmann::json& element, const char* name, const std::string& where, float& out,
                    std::string* error) {
    auto it = element.find(name);
    if (it == element.end()) return fail(error, where + ": missing \"" + name + "\"");
    const std::string at = where + "/" + name;
    // The null that appendFloat writes for a NaN or an infinity stops here, as "/member/3/y:
    // expected a number, found null".
    if (!it->is_number()) return fail(error, at + ": expected a number, found " + it->type_name());
    if (!jsonFloat(*it, out)) return fail(error, at + ": " + it->dump() + " is out of range");
    return true;
}

}  // namespace

std::string writePointList(std::string_view member, std::span<const Vector3> points) {
    std::string out;
    // An estimate, not a limit: names and punctuation take 17 of the 40 characters, leaving 23 for
    // three coordinates, and longer text makes the string grow.
    out.reserve(24 + points.size() * 40);
    out += '{';
    appendString(out, member);
    out += ":[";
    for (size_t i = 0; i < points.size(); ++i) {
        if (i) out += ',';
        out += "{\"x\":";
        appendFloat(out, points[i].x);
        out += ",\"y\":";
        appendFloat(out, points[i].y);
        out += ",\"z\":";
        appendFloat(out, points[i].z);
        out += '}';
    }
    out += "]}";
    return out;
}

std::optional<std::vector<Vector3>> readPointList(std::string_view text, std::string_view member,
                                                  std::string* error) {
    nlohmann::json doc;
    if (auto fault = parseJsonText(text, doc)) {
        fail(error, lineAndColumn(text, fault->offset) + ": not JSON: " + fault->what);
        return std::nullopt;
    }
    // No list can be longer than SIZE_MAX, so this turns the limit off.
    return readPointList(doc, member, error, SIZE_MAX);
}

std::optional<std::vector<Vector3>> readPointList(const nlohmann::json& doc, std::string_view member,
                                                  std::string* error, size_t maxPoints) {
    if (!doc.is_object()) {
        fail(error, std::string("/: expected an object, found ") + doc.type_name());
        return std::nullopt;
    }
    const std::string key(member);
    auto list = doc.find(key);
    if (list == doc.end()) {
        fail(error, "/: missing \"" + key + "\"");
        return std::nullopt;
    }
    if (!list->is_array()) {
        fail(error, "/" + key + ": expected a list, found " + list->type_name());
        return std::nullopt;
    }
    // A list of exactly maxPoints passes.
    if (list->size() > maxPoints) {
        fail(error, "/" + key + ": " + std::to_string(list->size()) + " points, more than the " +
                        std::to_string(maxPoints) + " a track may have");
        return std::nullopt;
    }
    std::vector<Vector3> points;
    points.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& e = (*list)[i];
        const std::string where = "/" + key + "/" + std::to_string(i);
        if (!e.is_object()) {
            fail(error, where + ": expected an object with \"x\", \"y\" and \"z\", found " + e.type_name());
            return std::nullopt;
        }
        Vector3 p;
        if (!readCoordinate(e, "x", where, p.x, error) || !readCoordinate(e, "y", where, p.y, error) ||
            !readCoordinate(e, "z", where, p.z, error))
            return std::nullopt;
        points.push_back(p);
    }
    // An empty list gives an empty vector, which is distinct from the nullopt of a fault.
    return points;
}

}  // namespace yr::json
