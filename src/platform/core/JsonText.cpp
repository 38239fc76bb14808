/*
 * Parses JSON text into a document while recording where a fault lies, and converts JSON numbers
 * to floats with a range check. The library's parser sends its events to a reader that forwards
 * the values to the library's own document builder but keeps faults for itself. parseJsonText then
 * hands back either a complete document or a null one with a fault. The float conversion is
 * separate and works on values that are already parsed.
 */
#include "platform/core/JsonText.h"

#include <cmath>

namespace yr {

namespace {

// Builds the document as the library's reader does, and keeps where a fault
// was found instead of throwing it.
template <class Json>
class Reader final : public nlohmann::json_sax<Json> {
    using Base = nlohmann::json_sax<Json>;
    using number_integer_t = typename Base::number_integer_t;
    using number_unsigned_t = typename Base::number_unsigned_t;
    using number_float_t = typename Base::number_float_t;
    using string_t = typename Base::string_t;
    using binary_t = typename Base::binary_t;

public:
    explicit Reader(Json& out) : dom_(out, false) {}
    bool null() override { return dom_.null(); }
    bool boolean(bool v) override { return dom_.boolean(v); }
    bool number_integer(number_integer_t v) override { return dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) override { return dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) override { return dom_.number_float(v, s); }
    bool string(string_t& v) override { return dom_.string(v); }
    bool binary(binary_t& v) override { return dom_.binary(v); }
    bool start_object(std::size_t n) override { return dom_.start_object(n); }
    bool key(string_t& v) override { return dom_.key(v); }
    bool end_object() override { return dom_.end_object(); }
    bool start_array(std::size_t n) override { return dom_.start_array(n); }
    bool end_array() override { return dom_.end_array(); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
        JsonTextFault f;
        // For "[1e400]" the position is 6 and the token has 5 characters, so the offset is 1, the
        // start of the number.
        if (e.id == 406) {
            // Number overflow: the position is just past the number.
            f.offset = position >= token.size() ? position - token.size() : 0;
            f.what = "the number " + token + " is out of range";
        } else {
            // The position counts the character the reader stopped at.
            f.offset = position > 0 ? position - 1 : 0;
            std::string_view m = e.what();
            // The bracketed exception prefix has to go first, or the "parse error" test below
            // would not match. Cutting at the next colon then drops the line and column, which the
            // offset replaces.
            if (size_t close = m.find("] "); m.starts_with("[json.exception") && close != std::string_view::npos)
                m.remove_prefix(close + 2);
            if (m.starts_with("parse error")) {
                if (size_t colon = m.find(": "); colon != std::string_view::npos) m.remove_prefix(colon + 2);
            }
            f.what = std::string(m);
        }
        fault_ = std::move(f);
        // Returning false makes the parser stop, so the first fault is the one kept.
        return false;
    }
    std::optional<JsonTextFault>& fault() { return fault_; }

private:
    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    std::optional<JsonTextFault> fault_;
};

}  // namespace

template <class Json>
std::optional<JsonTextFault> parseJsonText(std::string_view text, Json& out) {
    out = Json();
    Reader<Json> reader(out);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const std::exception& e) {
        // The reader is told every fault; this is the last guard.
        if (!reader.fault()) reader.fault() = JsonTextFault{0, e.what()};
    }
    if (ok && !reader.fault()) return std::nullopt;
    // Drops whatever was built before the fault, so a caller can't mistake half a document for a
    // whole one.
    out = Json();
    if (!reader.fault()) reader.fault() = JsonTextFault{0, "not valid JSON"};
    return reader.fault();
}

bool roundsToFiniteFloat(double d) {
    // Halfway between FLT_MAX and 2^128 rounds (to even) up to infinity.
    return std::isfinite(d) && std::fabs(d) < 0x1.ffffffp127;
}

template <class Json>
bool jsonFloat(const Json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.template get<double>();
    // Checked before the cast, because converting a double beyond float's range is undefined.
    // 3.4028235e38 passes and 3.4028236e38 is refused, leaving out untouched.
    if (!roundsToFiniteFloat(d)) return false;
    out = float(d);
    return true;
}

// The header only declares these templates, so another JSON type needs its own instantiation here
// to link.
template std::optional<JsonTextFault> parseJsonText(std::string_view, nlohmann::json&);
template std::optional<JsonTextFault> parseJsonText(std::string_view, nlohmann::ordered_json&);
template bool jsonFloat(const nlohmann::json&, float&);
template bool jsonFloat(const nlohmann::ordered_json&, float&);

}  // namespace yr
