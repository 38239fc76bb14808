/*
 * Turns the catalogue document into lists of levels, scenes, cup races and figures, and answers
 * lookups on them. LevelCatalogue::read fetches the text, parse turns it into JSON, and
 * CatalogueReader checks it part by part, adding faults to a list instead of stopping. Scene names
 * are unique across the whole document, and the reader keeps where each was written so that a
 * repeat can point to the first. Lookups scan the finished lists and answer with an empty string,
 * null or -1 when nothing matches.
 */
#include "game/LevelCatalogue.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/TextPlace.h"

namespace yr {

// The match is exact and case-sensitive. Any other label gives no value, which a caller can tell
// apart from a real difficulty.
std::optional<Difficulty> difficultyFromLabel(std::string_view label) {
    if (label == "EASY") return Difficulty::Easy;
    if (label == "HARD") return Difficulty::Hard;
    if (label == "ZERO") return Difficulty::Zero;
    return std::nullopt;
}

std::string_view difficultyLabel(Difficulty d) {
    switch (d) {
        case Difficulty::Easy: return "EASY";
        case Difficulty::Hard: return "HARD";
        case Difficulty::Zero: return "ZERO";
    }
    // Reached only by a value that is none of the three enumerators.
    return "";
}

using Json = nlohmann::ordered_json;

// Reads the document member by member. Each entry is checked whole before
// it is taken, so an entry at fault leaves nothing of itself behind.
class CatalogueReader {
public:
    // Both arguments are kept as references, so the file name and the fault list must outlive the
    // reader.
    CatalogueReader(const std::string& file, FaultList& faults) : file_(file), faults_(faults) {}

    // Moves the result out at the end, so one reader serves one document.
    LevelCatalogue read(const Json& root) {
        if (!root.is_object()) {
            fault("", "expected the level catalogue (an object with \"levels\", \"scenes\" and \"start\"), got " +
                          describe(root));
            return std::move(out_);
        }
        static const std::vector<std::string_view> kMembers = {"start",      "scenes",     "levels",
                                                               "finalLevel", "onboarding", "constellations"};
        // An unknown member is reported, with the nearest known name where there is one, and the
        // rest of the document is still read.
        for (auto it = root.begin(); it != root.end(); ++it)
            if (std::find(kMembers.begin(), kMembers.end(), it.key()) == kMembers.end())
                fault("/" + it.key(), "not a member of the catalogue (" + list(kMembers) + ")" +
                                          didYouMean(it.key(), kMembers));
        // The scenes first, so that "start" can name any of them.
        // Only the start is needed: a content folder may hold a part of the game.
        readScenes(optionalMember(root, "scenes"));
        readLevels(optionalMember(root, "levels"));
        readFinal(optionalMember(root, "finalLevel"));
        readOnboarding(optionalMember(root, "onboarding"));
        readFigures(optionalMember(root, "constellations"));
        // Needs the slots claimed by both the levels and the final level, so it runs after them.
        readCupOrder();
        // Comes last because the start may be any scene in the catalogue, including a level or a
        // figure read just above.
        readStart(member(root, "", "start"));
        return std::move(out_);
    }

private:
    const std::string& file_;
    FaultList& faults_;
    LevelCatalogue out_;
    // Holds the scenes of accepted entries. A scene of the entry being read stays in that entry's
    // own map until take moves it here.
    std::map<std::string, std::string, std::less<>> sceneAt_;  // scene -> where it is written
    // Filled together with slotScene_ in claimSlot: this one is for messages, the other for
    // building the cup.
    std::map<int, std::string> slotAt_;                         // cup slot -> where it is given
    std::map<int, std::string> slotScene_;

    void fault(const std::string& where, std::string what) { faults_.add(ContentFault{file_, where, std::move(what)}); }

    static std::string list(const std::vector<std::string_view>& names) {
        std::string s;
        for (std::string_view n : names) s += (s.empty() ? "" : ", ") + std::string(n);
        return s;
    }

    static std::string describe(const Json& v) {
        switch (v.type()) {
            case Json::value_t::null: return "null";
            case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
            case Json::value_t::number_integer:
            case Json::value_t::number_unsigned:
            case Json::value_t::number_float: return "the number " + v.dump();
            case Json::value_t::string: {
                std::string s = v.get<std::string>();
                if (s.size() > 40) {
                    // Steps back over UTF-8 continuation bytes (10xxxxxx). If a two-byte letter
                    // fills bytes 36 and 37, cut goes from 37 to 36 and the whole letter is
                    // dropped. Half a letter would be invalid UTF-8, on which dump throws. With
                    // the dots the text is at most 40 bytes.
                    size_t cut = 37;
                    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // not inside a letter
                    s = s.substr(0, cut) + "...";
                }
                return "the string " + Json(s).dump();
            }
            case Json::value_t::array: return v.empty() ? "an empty array" : "an array of " + std::to_string(v.size());
            case Json::value_t::object: return "an object";
            default: return "a value of another kind";
        }
    }

    // A member that must be there; null (with the fault) when it is not.
    const Json* member(const Json& object, const std::string& at, const char* key) {
        auto it = object.find(key);
        if (it == object.end()) {
            fault(at, std::string("\"") + key + "\" is missing");
            return nullptr;
        }
        return &*it;
    }

    // Null means the member is absent. A member written as JSON null is present, so its reader
    // gets it and reports the wrong type.
    static const Json* optionalMember(const Json& object, const char* key) {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    // Members of an entry other than these are faults (a misspelt optional
    // member would otherwise go unnoticed).
    bool onlyMembers(const Json& entry, const std::string& at, const std::vector<std::string_view>& known) {
        // The loop does not stop at the first unknown member, so all of them are reported in one
        // pass.
        bool ok = true;
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (std::find(known.begin(), known.end(), it.key()) == known.end()) {
                fault(at + "/" + it.key(),
                      "not a member here (" + list(known) + ")" + didYouMean(it.key(), known));
                ok = false;
            }
        return ok;
    }

    // Plain ASCII tests, independent of the locale. Slashes and dots are refused, so a name can be
    // put into "scenes/<name>.json" without changing the folder.
    static bool plainName(const std::string& s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
                   return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
               });
    }

    // There are three results: no value means a fault has been reported, an empty string means an
    // optional member was left out, and anything else is the text.
    std::optional<std::string> text(const Json& entry, const std::string& at, const char* key, bool required = true) {
        auto it = entry.find(key);
        const std::string where = at + "/" + key;
        if (it == entry.end()) {
            if (required) fault(at, std::string("\"") + key + "\" is missing");
            return required ? std::nullopt : std::optional<std::string>(std::string());
        }
        // An empty string in the document is refused even for an optional member, which keeps the
        // empty result free to mean "left out".
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
            fault(where, "expected a non-empty string, got " + describe(*it));
            return std::nullopt;
        }
        return it->get<std::string>();
    }

    // A scene name, not yet written elsewhere in the catalogue (`taken` holds
    // the entry's own scenes, checked together with it).
    std::optional<std::string> scene(const Json& entry, const std::string& at, const char* key,
                                     std::map<std::string, std::string>& taken, bool required = true) {
        auto name = text(entry, at, key, required);
        // Passes on a reported fault or an optional scene that was left out; neither has a name to
        // check.
        if (!name || name->empty()) return name;
        const std::string where = at + "/" + key;
        if (!plainName(*name)) {
            fault(where, Json(*name).dump() + " is not a scene name (letters, digits and underscores)");
            return std::nullopt;
        }
        // If level 0 gives "A" as both easy and hard, sceneAt_ does not know "A" yet, but the
        // entry's own map does, and the fault on hard points to /levels/0/easy.
        std::string earlier;
        if (auto it = sceneAt_.find(*name); it != sceneAt_.end()) earlier = it->second;
        else if (auto own = taken.find(*name); own != taken.end()) earlier = own->second;
        if (!earlier.empty()) {
            fault(where, "scene " + Json(*name).dump() + " is already written at " + earlier);
            return std::nullopt;
        }
        // Noted in the entry's map, not in sceneAt_, so an entry refused later does not block the
        // name for others.
        taken[*name] = where;
        return name;
    }

    void take(const std::map<std::string, std::string>& taken) {
        // In the order they are written, so lists and messages follow the file.
        std::vector<std::pair<std::string, std::string>> byPlace(taken.begin(), taken.end());
        // The map is ordered by scene name. Sorting by place puts /levels/0/easy before
        // /levels/0/hard whatever the scenes are called.
        std::stable_sort(byPlace.begin(), byPlace.end(), [](auto& a, auto& b) { return a.second < b.second; });
        for (auto& [name, where] : byPlace) {
            sceneAt_[name] = where;
            out_.scenes_.push_back(CatalogueScene{name, where});
        }
    }

    // A cup slot, or -1 when the entry has none; false on a fault.
    bool cupSlot(const Json& entry, const std::string& at, int& slot) {
        // Set first, so an entry without a slot returns true with -1.
        slot = -1;
        auto it = entry.find("cupSlot");
        if (it == entry.end()) return true;
        const std::string where = at + "/cupSlot";
        // The type is tested before get is called. A number written as 3.0 is a float and is
        // refused. The limit of 99 also bounds the list readCupOrder allocates.
        if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 99) {
            fault(where, "expected a cup slot (a whole number from 0), got " + describe(*it));
            return false;
        }
        slot = int(it->get<long long>());
        // Only looks the slot up. The caller claims it once the whole entry has passed, so a
        // refused entry does not occupy a slot.
        if (auto earlier = slotAt_.find(slot); earlier != slotAt_.end()) {
            fault(where, "cup slot " + std::to_string(slot) + " is already given at " + earlier->second);
            return false;
        }
        return true;
    }

    void claimSlot(int slot, const std::string& at, const std::string& scene) {
        // -1 is an entry that takes no part in the cup.
        if (slot < 0) return;
        slotAt_[slot] = at + "/cupSlot";
        slotScene_[slot] = scene;
    }

    void readScenes(const Json* s) {
        if (!s) return;
        const std::string at = "/scenes";
        if (!s->is_object()) {
            fault(at, "expected an object naming the scenes between levels, got " + describe(*s));
            return;
        }
        // The result is not used: an unknown role is a fault but does not keep the known ones from
        // being read.
        onlyMembers(*s, at, {"intro", "menu", "cupStandings", "cupEnd", "hotSeatHandOver", "hotSeatEnd"});
        const std::pair<const char*, std::string*> roles[] = {
            {"intro", &out_.intro_},         {"menu", &out_.menu_},
            {"cupStandings", &out_.cupStandings_}, {"cupEnd", &out_.cupEnd_},
            {"hotSeatHandOver", &out_.handOver_},  {"hotSeatEnd", &out_.hotSeatEnd_}};
        for (auto [key, field] : roles) {
            std::map<std::string, std::string> taken;
            // For a role left out, scene returns an empty name and leaves the map empty, so the
            // field becomes empty and take adds nothing.
            if (auto name = scene(*s, at, key, taken, false)) {
                *field = *name;
                take(taken);
            }
        }
    }

    void readLevels(const Json* a) {
        if (!a) return;
        // An empty array is a fault here, while an empty list of constellations is accepted.
        if (!a->is_array() || a->empty()) {
            fault("/levels", "expected an array of levels, got " + describe(*a));
            return;
        }
        std::map<std::string, std::string> nameAt;
        for (size_t i = 0; i < a->size(); ++i) {
            const Json& e = (*a)[i];
            const std::string at = "/levels/" + std::to_string(i);
            if (!e.is_object()) {
                fault(at, "expected a level (an object with \"name\", \"easy\" and \"hard\"), got " + describe(e));
                // Later levels are still read, so one bad entry does not hide the faults of the
                // others.
                continue;
            }
            bool ok = onlyMembers(e, at, {"name", "easy", "hard", "offersZero", "soundtrack", "cupSlot", "preview",
                                          "hotSeatPreview"});
            CatalogueLevel level;
            std::map<std::string, std::string> taken;
            auto name = text(e, at, "name");
            if (name && nameAt.count(*name)) {
                fault(at + "/name", "level " + Json(*name).dump() + " is already listed at " + nameAt[*name]);
                // Dropping the name makes the entry fail below, while its other members are still
                // checked and their faults reported.
                name.reset();
            }
            auto easy = scene(e, at, "easy", taken);
            auto hard = scene(e, at, "hard", taken);
            auto soundtrack = text(e, at, "soundtrack", false);
            auto preview = text(e, at, "preview");
            auto hotSeatPreview = text(e, at, "hotSeatPreview");
            if (auto z = e.find("offersZero"); z != e.end()) {
                if (z->is_boolean()) level.offersZero = z->get<bool>();
                else {
                    fault(at + "/offersZero", "expected true or false, got " + describe(*z));
                    ok = false;
                }
            }
            int slot = -1;
            // cupSlot stands first because && would skip it when ok is already false, and its
            // faults would go unreported.
            ok = cupSlot(e, at, slot) && ok;
            // The one gate for a level. Nothing before it touches the shared maps or the lists, so
            // a refused level leaves no scene, slot or name behind.
            if (!ok || !name || !easy || !hard || !soundtrack || !preview || !hotSeatPreview) continue;
            level.name = *name;
            level.easyScene = *easy;
            level.hardScene = *hard;
            level.soundtrack = *soundtrack;
            level.cupSlot = slot;
            level.preview = *preview;
            level.hotSeatPreview = *hotSeatPreview;
            level.place = at;
            nameAt[level.name] = at + "/name";
            // The cup races a level in its hard scene. This must come before the level is moved
            // into the list, which empties its strings.
            claimSlot(slot, at, level.hardScene);
            take(taken);
            out_.levels_.push_back(std::move(level));
        }
    }

    // Follows the same pattern as a level: every member is checked first, and the scene and slot
    // are claimed only if all passed. Here the single scene is also the cup's race.
    void readFinal(const Json* f) {
        if (!f) return;
        const std::string at = "/finalLevel";
        if (!f->is_object()) {
            fault(at, "expected the final level (an object with \"name\" and \"scene\"), got " + describe(*f));
            return;
        }
        bool ok = onlyMembers(*f, at, {"name", "scene", "soundtrack", "cupSlot"});
        std::map<std::string, std::string> taken;
        auto name = text(*f, at, "name");
        auto sceneName = scene(*f, at, "scene", taken);
        auto soundtrack = text(*f, at, "soundtrack", false);
        int slot = -1;
        ok = cupSlot(*f, at, slot) && ok;
        if (!ok || !name || !sceneName || !soundtrack) return;
        out_.final_ = CatalogueFinalLevel{*name, *sceneName, *soundtrack, slot};
        claimSlot(slot, at, *sceneName);
        take(taken);
    }

    void readOnboarding(const Json* o) {
        if (!o) return;
        const std::string at = "/onboarding";
        if (!o->is_object()) {
            fault(at, "expected the onboarding scenes (an object with \"race\" and \"shootingPractice\"), got " +
                          describe(*o));
            return;
        }
        // As with the scenes between levels, each of the two is taken on its own, so a fault in
        // one does not discard the other.
        onlyMembers(*o, at, {"race", "shootingPractice"});
        for (auto [key, field] : {std::pair<const char*, std::string*>{"race", &out_.onboardingRace_},
                                  std::pair<const char*, std::string*>{"shootingPractice", &out_.shootingPractice_}}) {
            std::map<std::string, std::string> taken;
            if (auto name = scene(*o, at, key, taken, false)) {
                *field = *name;
                take(taken);
            }
        }
    }

    void readFigures(const Json* a) {
        if (!a) return;
        if (!a->is_array()) {
            fault("/constellations", "expected an array of figures, got " + describe(*a));
            return;
        }
        std::map<std::string, std::string> labelAt;
        for (size_t i = 0; i < a->size(); ++i) {
            const Json& e = (*a)[i];
            const std::string at = "/constellations/" + std::to_string(i);
            if (!e.is_object()) {
                fault(at, "expected a figure (an object with \"label\" and \"scene\"), got " + describe(e));
                continue;
            }
            const bool ok = onlyMembers(e, at, {"label", "scene"});
            std::map<std::string, std::string> taken;
            auto label = text(e, at, "label");
            if (label && labelAt.count(*label)) {
                fault(at + "/label", "figure " + Json(*label).dump() + " is already listed at " + labelAt[*label]);
                label.reset();
            }
            // Read even when the label has failed, so both faults show in one pass.
            auto sceneName = scene(e, at, "scene", taken);
            if (!ok || !label || !sceneName) continue;
            labelAt[*label] = at + "/label";
            take(taken);
            out_.figures_.push_back(ConstellationFigure{*label, *sceneName});
        }
    }

    // The cup's races in slot order; a slot nobody takes is a gap that
    // loads nothing.
    void readCupOrder() {
        if (slotScene_.empty()) return;
        // The map is ordered by slot, so its last entry holds the highest one.
        const int last = slotScene_.rbegin()->first;
        // With slots 0 and 2 given, last is 2 and the list gets three entries, of which entry 1
        // stays empty. The loop below then reports slot 1 at the place where slot 2 was given.
        out_.cup_.assign(size_t(last) + 1, std::string());
        for (auto& [slot, sceneName] : slotScene_) out_.cup_[size_t(slot)] = sceneName;
        for (int slot = 0; slot < last; ++slot)
            if (!slotScene_.count(slot))
                fault(slotAt_[last], "the cup has no race in slot " + std::to_string(slot) + " before this one");
    }

    void readStart(const Json* s) {
        // The missing member has already been reported by member.
        if (!s) return;
        if (!s->is_string()) {
            fault("/start", "expected the name of the scene the game starts in, got " + describe(*s));
            return;
        }
        const std::string name = s->get<std::string>();
        // On this and the other faults start_ stays empty, which tells the content check that the
        // start has been reported.
        if (!sceneAt_.count(name)) {
            fault("/start", "the game would start in " + Json(name).dump() + ", which the catalogue does not list");
            return;
        }
        out_.start_ = name;
    }
};

// Text that is not valid JSON gives one fault, with its line and column, and an empty catalogue.
LevelCatalogue LevelCatalogue::parse(std::string_view text, const std::string& file, FaultList& faults) {
    Json root;
    if (auto f = parseJsonText(text, root)) {
        faults.add(ContentFault{file, lineAndColumn(text, f->offset), f->what});
        return {};
    }
    // The temporary reader lives to the end of this statement, so the references it holds stay
    // valid throughout the read.
    return CatalogueReader(file, faults).read(root);
}

LevelCatalogue LevelCatalogue::read(const DocumentSource& source, FaultList& faults) {
    const std::string file = source.displayName(kPath);
    std::string error;
    auto text = source.read(kPath, &error);
    if (!text) {
        // The fault carries the file name already, so it is cut from the front of the error.
        if (error.starts_with(file + ": ")) error.erase(0, file.size() + 2);
        faults.add(ContentFault{file, "", source.exists(kPath) ? "cannot be read: " + error : "does not exist"});
        return {};
    }
    return parse(*text, file, faults);
}

// Read on the first call and kept until the program ends, so later changes to the file are not
// seen and pointers into it stay valid. Faults are logged, and the game goes on with the entries
// that were accepted.
const LevelCatalogue& LevelCatalogue::game() {
    static const LevelCatalogue catalogue = [] {
        FaultList faults;
        LevelCatalogue c = read(FolderSource(contentDir()), faults);
        for (const ContentFault& f : faults.all()) Log::error(f.text());
        return c;
    }();
    return catalogue;
}

// Level names are unique after reading, so the first match is the only one. The pointer leads into
// this catalogue and lasts no longer than it does.
const CatalogueLevel* LevelCatalogue::levelNamed(std::string_view menuName) const {
    for (const CatalogueLevel& l : levels_)
        if (l.name == menuName) return &l;
    return nullptr;
}

// Covers the easy and hard scenes of the listed levels. The final level is not among them, so
// callers that need it compare with final_ themselves.
const CatalogueLevel* LevelCatalogue::levelOfScene(std::string_view scene) const {
    for (const CatalogueLevel& l : levels_)
        if (l.easyScene == scene || l.hardScene == scene) return &l;
    return nullptr;
}

const std::string& LevelCatalogue::firstLevelScene() const {
    // Gives the returned reference something lasting to refer to when there are no levels.
    static const std::string none;
    return levels_.empty() ? none : levels_.front().easyScene;
}

const std::string& LevelCatalogue::soundtrackOf(std::string_view scene) const {
    static const std::string none;
    // Without a final level final_.scene is empty too, and an empty scene would count as a match
    // for it below.
    if (scene.empty()) return none;
    if (const CatalogueLevel* l = levelOfScene(scene)) return l->soundtrack;
    return scene == final_.scene ? final_.soundtrack : none;
}

std::string LevelCatalogue::sceneOf(std::string_view menuName, Difficulty d) const {
    const CatalogueLevel* l = levelNamed(menuName);
    if (!l) return {};
    // Everything but Easy gets the hard scene, so Difficulty::Zero is played in hardScene.
    return d == Difficulty::Easy ? l->easyScene : l->hardScene;
}

int LevelCatalogue::cupSlotOf(std::string_view scene) const {
    // A gap in the cup is an empty string. In a cup of "A", "", "C" an empty scene would otherwise
    // be found in slot 1.
    if (scene.empty()) return -1;
    for (size_t i = 0; i < cup_.size(); ++i)
        if (cup_[i] == scene) return int(i);
    return -1;
}

// A slot outside the cup and a gap inside it both give an empty string. The sign is tested before
// the cast, which would turn -1 into a huge index.
std::string LevelCatalogue::cupScene(int slot) const {
    return slot >= 0 && size_t(slot) < cup_.size() ? cup_[size_t(slot)] : std::string();
}

std::string LevelCatalogue::cupLevelName(int slot) const {
    const std::string scene = cupScene(slot);
    if (scene.empty()) return {};
    // The final level is kept apart from levels_, so levelOfScene would not find its name.
    if (scene == final_.scene) return final_.name;
    const CatalogueLevel* level = levelOfScene(scene);
    return level ? level->name : std::string();
}

bool LevelCatalogue::isOnboarding(std::string_view scene) const {
    // An onboarding scene left out of the document is an empty field, which an empty argument
    // would otherwise equal.
    return !scene.empty() && (scene == onboardingRace_ || scene == shootingPractice_);
}

std::string LevelCatalogue::constellationScene(std::string_view label) const {
    for (const ConstellationFigure& f : figures_)
        if (f.label == label) return f.scene;
    return {};
}

const ConstellationFigure* LevelCatalogue::figureOfScene(std::string_view scene) const {
    for (const ConstellationFigure& f : figures_)
        if (f.scene == scene) return &f;
    return nullptr;
}

// Lists each level's easy then hard scene, then the final level, the onboarding scenes and the
// figures. The scenes between levels, such as the menu, are left out.
std::vector<std::string> LevelCatalogue::levelScenes() const {
    std::vector<std::string> out;
    for (const CatalogueLevel& l : levels_) {
        out.push_back(l.easyScene);
        out.push_back(l.hardScene);
    }
    // These three may be missing from the document, and an empty name is not a scene.
    for (const std::string* s : {&final_.scene, &onboardingRace_, &shootingPractice_})
        if (!s->empty()) out.push_back(*s);
    for (const ConstellationFigure& f : figures_) out.push_back(f.scene);
    return out;
}

// Works because the place recorded for a listed scene begins with a slash and so is not empty.
bool LevelCatalogue::hasScene(std::string_view scene) const { return !pointerOf(scene).empty(); }

std::string LevelCatalogue::pointerOf(std::string_view scene) const {
    for (const CatalogueScene& s : scenes_)
        if (s.name == scene) return s.pointer;
    return {};
}

}  // namespace yr
