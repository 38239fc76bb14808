/*
 * Builds materials from JSON documents and reports the first fault with its place. Both loadFile
 * forms end in read, which does all the checking, and parse does the same for text already in
 * memory. The forms that take a string only join the Fault's place and message into one line.
 * Textures are fetched from the asset library while the document is read, so a missing one fails
 * the whole material.
 */
#include "platform/render/Material.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/AssetLibrary.h"
#include "platform/core/JsonText.h"
#include "platform/core/TextPlace.h"

namespace yr {

// Names must match exactly, case included. A new shader also has to be added to the error text in
// read.
bool Material::knownShader(std::string_view name) { return name == kStandard || name == kCrossHatch; }

// The copy shares the texture with the original; only the material's own fields are separate. An
// instance of an instance gets the suffix twice.
std::shared_ptr<Material> Material::instance() const {
    auto m = std::make_shared<Material>(*this);
    m->name = name + " (Instance)";
    return m;
}

namespace {

using json = nlohmann::json;

bool hexColor(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    int v[4] = {0, 0, 0, 255};
    // i steps over pairs of digits, which start at s[1]. For "#ff8000" the pairs give 255, 128 and
    // 0, and alpha keeps its default of 255.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int n = 0;
        for (size_t k = 1 + i; k < 3 + i; ++k) {
            char ch = s[k];
            int d = (ch >= '0' && ch <= '9') ? ch - '0'
                    : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                    : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                               : -1;
            if (d < 0) return false;
            n = n * 16 + d;
        }
        v[i / 2] = n;
    }
    out = Color::rgb8(v[0], v[1], v[2], v[3]);
    return true;
}

bool readColor(const json& j, Color& out) {
    if (j.is_string()) return hexColor(j.get<std::string>(), out);
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float c[4] = {0, 0, 0, 1};
    // The range test is written as a negation so that NaN fails it too. out is assigned only after
    // every entry has passed.
    for (size_t i = 0; i < j.size(); ++i)
        if (!jsonFloat(j[i], c[i]) || !(c[i] >= 0 && c[i] <= 1)) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// out.x may already have changed when the second number fails, so callers must discard the target
// on false, as read does.
bool readVector2(const json& j, Vector2& out) {
    return j.is_array() && j.size() == 2 && jsonFloat(j[0], out.x) && jsonFloat(j[1], out.y);
}

}  // namespace

std::shared_ptr<Material> Material::parse(std::string_view text, const std::string& file, AssetLibrary& assets,
                                          std::string* error) {
    Fault fault;
    auto m = read(text, file, assets, fault);
    if (!m && error) *error = file + ": " + fault.where + ": " + fault.what;
    return m;
}

// Fields that are absent keep the defaults of Material. A fault returns nullptr, so a half-filled
// material never reaches the caller.
std::shared_ptr<Material> Material::read(std::string_view text, const std::string& file, AssetLibrary& assets,
                                         Fault& fault) {
    auto fail = [&](const std::string& where, const std::string& what) -> std::shared_ptr<Material> {
        fault = {where, what};
        return nullptr;
    };
    json doc;
    if (auto f = parseJsonText(text, doc)) return fail(lineAndColumn(text, f->offset), f->what);
    if (!doc.is_object()) return fail("/", "a material is a JSON object");

    auto m = std::make_shared<Material>();
    // nlohmann::json keeps object keys sorted, so of two bad fields the alphabetically first is
    // reported, not the first in the text.
    for (auto& [key, value] : doc.items()) {
        const std::string where = "/" + key;
        if (key == "color") {
            if (!readColor(value, m->color))
                return fail(where, "expected a colour: [r, g, b], [r, g, b, a] in 0-1, \"#rrggbb\" or \"#rrggbbaa\"");
        } else if (key == "texture") {
            // An explicit null is accepted and means a plain colour, the same as leaving the field
            // out.
            if (value.is_null()) {
                m->mainTexture.reset();
                continue;
            }
            if (!value.is_string() || value.get<std::string>().empty())
                return fail(where, "expected a texture name");
            std::string why;
            m->mainTexture = assets.get<Texture>(value.get<std::string>(), &why);
            if (!m->mainTexture) return fail(where, why.empty() ? "no such texture" : why);
        } else if (key == "offset") {
            if (!readVector2(value, m->mainTextureOffset)) return fail(where, "expected [u, v]");
        } else if (key == "scale") {
            if (!readVector2(value, m->mainTextureScale)) return fail(where, "expected [u, v]");
        } else if (key == "lit") {
            if (!value.is_boolean()) return fail(where, "expected true or false");
            m->lit = value.get<bool>();
        } else if (key == "transparent") {
            if (!value.is_boolean()) return fail(where, "expected true or false");
            m->transparent = value.get<bool>();
        } else if (key == "shader") {
            if (!value.is_string() || !knownShader(value.get<std::string>()))
                return fail(where, "expected a shader name: \"standard\" or \"crosshatch\"");
            m->shader = value.get<std::string>();
        } else {
            return fail(where, "unknown field (known: color, texture, offset, scale, lit, transparent, shader)");
        }
    }
    // The name comes from the file, so "materials/stone.json" gives "stone". A "name" field in the
    // document would be refused as unknown.
    m->name = std::filesystem::path(file).stem().string();
    return m;
}

std::shared_ptr<Material> Material::loadFile(const std::string& path, AssetLibrary& assets, std::string* error) {
    Fault fault;
    auto m = loadFile(path, assets, fault);
    // Faults of the file as a whole have no place, so that part is left out and the message reads
    // "path: no such material file".
    if (!m && error) *error = path + ": " + (fault.where.empty() ? "" : fault.where + ": ") + fault.what;
    return m;
}

std::shared_ptr<Material> Material::loadFile(const std::string& path, AssetLibrary& assets, Fault& fault) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fault = {"", "no such material file"};
        return nullptr;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        fault = {"", "cannot be read"};
        return nullptr;
    }
    return read(ss.str(), path, assets, fault);
}

}  // namespace yr
