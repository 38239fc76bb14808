// The racer when a level starts: the set-up in its fixed order, the starting
// order, the predrawn track and the live standings.
#include <algorithm>
#include <array>

#include "game/LevelCatalogue.h"
#include "game/LevelFlow.h"
#include "game/ModeRules.h"
#include "game/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/PreferenceStore.h"
#include "racer/Kitten.h"
#include "racer/PlayerAim.h"
#include "racer/RacerDriver.h"
#include "racer/RankingSystemControls.h"
#include "racer/TemplateLibrary.h"
#include "track/Yarn.h"

namespace yr {

namespace {

// How each character is built and, as a competitor, how it drives.
struct CharacterTuning {
    std::string_view name;
    float mass;
    Vector3 colliderCenter, colliderSize;
    float directionReactionSpeed;
    float agro, carefulness, greed;
};

const std::array<CharacterTuning, 5> kTuning = {{
    {"LUDO", 0.12f, {0, -0.15f, 0}, {1.4f, 1.96f, 2.33f}, 1.8f, 0.5f, 0.7f, 0.8f},
    {"TANK", 0.12f, {0, 0.74f, -0.08f}, {1.79f, 3.69f, 3.92f}, 1.9f, 0.8f, 0.6f, 0.9f},
    {"SHADE", 0.1f, {0, -0.15f, 0}, {1.4f, 1.96f, 2.33f}, 2.1f, 0.7f, 0.5f, 0.9f},
    {"SCRAM", 0.1f, {0, 0.74f, -0.08f}, {1.79f, 3.69f, 3.92f}, 1.7f, 0.55f, 0.7f, 0.8f},
    {"MITTENS", 0.13f, {0, 0.74f, -0.08f}, {1.79f, 3.69f, 3.92f}, 1.6f, 0.3f, 0.9f, 0.8f},
}};

const CharacterTuning* tuningOf(std::string_view name) {
    for (const CharacterTuning& t : kTuning)
        if (t.name == name) return &t;
    return nullptr;
}

bool isCharacterName(std::string_view name) { return keys::characterIndex(name) >= 0; }

// A competitor's model is its active child named for a character.
GameObject* activeModelOf(const GameObject& racer) {
    for (Transform* child : racer.transform().children()) {
        GameObject& c = child->gameObject();
        if (c.activeSelf() && isCharacterName(c.name())) return &c;
    }
    return nullptr;
}

Ref<GameObject> parentOf(const Ref<GameObject>& o) {
    GameObject* g = o.get();
    Transform* p = g ? g->transform().parent() : nullptr;
    return p ? Ref<GameObject>(&p->gameObject()) : Ref<GameObject>();
}

}  // namespace

void Kitten::onCreate() {
    rigidbody = getComponent<Rigidbody>();
    box_ = getComponent<BoxCollider>();
    engineSound_ = getComponent<AudioSource>();
    // The predrawn path is appended to; a racer copied from a template must
    // not append to the template's list.
    predrawnPos = makePath();
    // A competitor's model is whichever character child is shown; the
    // player's racer picks its own at set-up. Known from creation, so the
    // player's set-up can compare characters whichever racer starts first.
    if (competitor) catControls = activeModelOf(gameObject());
}

const std::string& Kitten::characterName() const {
    static const std::string none;
    GameObject* model = catControls.get();
    return model ? model->name() : none;
}

bool Kitten::isTank() const { return characterName() == "TANK"; }

bool Kitten::leans() const {
    const std::string& c = characterName();
    return c != "TANK" && c != "MITTENS" && c != "SCRAM";
}

void Kitten::onStart() {
    PreferenceStore& store = prefs();
    TemplateLibrary* lib = TemplateLibrary::of(*this);

    // 1. What the racer looks up once.
    obstacles.clear();
    for (GameObject* o : findObjectsWithTag("Obstacle")) obstacles.emplace_back(o);
    burgerExplodeVisuals = lib ? lib->burgerExplosion : Ref<GameObject>();

    // 2. The driver stays off until the count-down; the player's racer takes
    // the pointer and the weapon indicator.
    if (competitor) {
        if (RacerDriver* driver = RacerDriver::of(gameObject())) driver->setDriving(false);
    } else {
        if (Camera* cam = Camera::main(engine())) cameraShooter = dynamic_cast<Component*>(cam->getComponent<PlayerAim>());
        weaponIndicator = findObject("INDICATOR");
        show(weaponIndicator, false);
    }

    // 3.
    if (GameObject* gm = findObject("GameManagerLib")) soundLib = gm->getComponent<SoundLibrary>();

    // 4. The speed cloud rides under the racer, silent until it drives.
    if (GameObject* tmpl = lib ? lib->speedCloud.get() : nullptr) {
        GameObject& cloud = instantiate(*tmpl, transform());
        cloud.transform().setLocalPosition(Vector3(0, -1, 0));
        speedCloud = cloud.ref();
        emissionModule = cloud.getComponent<ParticleEmitter>();
        if (!emissionModule) emissionModule = cloud.getComponentInChildren<ParticleEmitter>(true);
        if (ParticleEmitter* e = emissionModule.get()) e->setEmissionRate(0);
    }
    emissionModuleBool = false;

    // 5. Only the heading turns.
    if (Rigidbody* body = rigidbody.get()) body->constraints = 80;

    // 6.
    multiplayerBool = modes::inHotSeat(keys::MULTIPLAYER.read(store));
    homingScan = 0;
    homingLocked = false;
    homingObject = {};
    amountOfBurgers = 0;

    const LevelFlow* flow = nullptr;
    if (!competitor) {
        // 7.
        homingVisuals = findObject("CrosshairShooter");
        show(homingVisuals, false);
        overlord = findObject("OverLord");
        flow = LevelFlow::on(overlord.get());
        livePositions = parentOf(RankingSystemGO);
        raceResults = parentOf(RankingSystemGOFinalResults);

        // 8. The level's music.
        const std::string level = flow ? flow->returnTheCurrentLevelName() : std::string();
        if (SoundLibrary* s = soundLib.get()) s->playSoundtrack(LevelCatalogue::game().soundtrackOf(level));

        // 9.
        catGodPhase = false;
        catGodAnnouncements = findObject("CatGodAnnouncements");
        if (modes::onPredrawnTrack(modes::ModeFlags::read(store))) predrawnTrackBool = true;

        // 10. The player's character.
        const int phase = keys::MULTIPLAYER.read(store);
        const int chosen = keys::driverKey(phase).read(store);
        if (chosen >= 0 && size_t(chosen) < differentCats.size() && differentCats[size_t(chosen)].get()) {
            for (const Ref<GameObject>& m : differentCats) show(m, false);
            GameObject* model = differentCats[size_t(chosen)].get();
            model->setActive(true);
            catControls = model->ref();
        } else {
            // An index outside the models keeps the one the author shows.
            Log::warning(gameObject().name() + ": no character model " + std::to_string(chosen) +
                         " among its " + std::to_string(differentCats.size()) + "; it keeps the one shown");
            catControls = activeModelOf(gameObject());
        }

        // 11. Nobody races against their own character.
        if (!characterName().empty())
            for (GameObject* o : findObjectsWithTag("Competitor"))
                if (auto* other = o->getComponent<Kitten>(); other && other->characterName() == characterName())
                    o->setActive(false);
    }
    if (GameObject* model = catControls.get()) {
        anim = model->getComponent<Animator>();
        if (!anim) anim = model->getComponentInChildren<Animator>(true);
    }
    // The ghost swaps the looks of the shown model's body and tail: a level
    // that leaves them unset gets that model's own, and its own colour back.
    if (GameObject* model = catControls.get()) {
        if (!body.get())
            if (Transform* b = model->transform().find("Body")) body = b->gameObject().ref();
        if (!tail.get())
            if (Transform* t = model->transform().find("Tail")) tail = t->gameObject().ref();
    }
    if (!originalMaterialBody)
        if (GameObject* b = body.get())
            if (auto* r = b->getComponent<MeshRenderer>()) originalMaterialBody = r->sharedMaterial;

    // 12.
    applyCharacterTuning();

    // 13. The waiting pose.
    if (Animator* a = anim.get()) {
        for (int layer : {7, 2, 3, 1, 5}) a->setLayerWeight(layer, 0);
        a->setLayerWeight(4, 1);
    }

    // 14.
    touchPositionSaved = Vector2::zero();
    cumulativeCoinForFeedbackTimeStamp = -1;
    positiveFeedbackTimeStamp = -1;
    ghost = false;
    time().setTimeScale(1);

    // 15.
    if (Rigidbody* body = rigidbody.get()) originalMass = body->mass;
    grounded = true;
    if (competitor)
        if (GameObject* p = engine().findWithTag("Player")) player = p->ref();
    if (speed == 0) speed = 1;

    // 16.
    const std::vector<GameObject*> competitors = findObjectsWithTag("Competitor");
    amountOfCompetitors = int(competitors.size());

    if (!competitor) {
        // 17. Every racer: the competitors in the order found, then this one.
        if (amountOfCompetitors > 0) {
            allPlayers.clear();
            for (GameObject* o : competitors)
                if (auto* k = o->getComponent<Kitten>()) allPlayers.emplace_back(k);
            allPlayers.emplace_back(this);
            standingsCheck();
        }
        // 18. The grid.
        if (!catStartPositions.empty()) {
            if (modes::gridByCupPoints(LevelCatalogue::game(), engine().scenes().activeScene().name,
                                       modes::ModeFlags::read(store)))
                arrangePlayers();
            if (catStartPositions.size() < allPlayers.size())
                Log::warning(gameObject().name() + ": " + std::to_string(allPlayers.size()) + " racers but only " +
                             std::to_string(catStartPositions.size()) +
                             " start positions; the others stay where they stand");
            for (size_t i = 0; i < allPlayers.size() && i < catStartPositions.size(); ++i) {
                Kitten* racer = allPlayers[i].get();
                GameObject* mark = catStartPositions[i].get();
                if (racer && mark) racer->transform().setPosition(mark->transform().position());
            }
        }
    }

    // 19.
    mouseIsDown = false;
    sleeping = true;
    nextPos = 0;
    stopTime = false;

    // 20. A spare coin, to drop when a burger hits.
    const std::vector<GameObject*> coins = findObjectsWithTag("Coin");
    amountOfCoinsBeforeRace = int(coins.size());
    if (!coins.empty()) {
        GameObject& spare = instantiate(*coins.front(), transform().position(), transform().rotation());
        spare.setName("Coin");
        spare.setActive(false);
        instaCoin = spare.ref();
    } else if (!competitor) {
        Log::warning(gameObject().name() + ": the level has no coin, so a burger hit drops none");
    }

    // 21.
    hitWithBurgerTime = -1;
    raceStartTimeStamp = -1;

    // 22. A predrawn track skips the drawing: the count-down starts now. A
    // level without one is drawn as usual rather than raced on no path, and
    // its time is a drawn race's.
    if (!competitor && predrawnTrackBool) {
        if (loadPreDrawnTrack()) {
            if (GameObject* y = findObject("Yarn"))
                if (auto* yarn = y->getComponent<Yarn>()) yarn->skipDrawing();
        } else {
            predrawnTrackBool = false;
        }
    }
}

void Kitten::applyCharacterTuning() {
    const CharacterTuning* t = tuningOf(characterName());
    if (!t) {
        Log::warning(gameObject().name() + ": \"" + characterName() +
                     "\" is none of the five characters; it keeps the author's mass, box and turning");
        return;
    }
    if (Rigidbody* body = rigidbody.get()) body->mass = t->mass;
    if (BoxCollider* box = box_.get()) {
        box->center = t->colliderCenter;
        box->size = t->colliderSize;
    }
    directionReactionSpeed = t->directionReactionSpeed;
    if (competitor) {
        if (RacerDriver* driver = RacerDriver::of(gameObject())) driver->takeTemper(t->agro, t->carefulness, t->greed);
    } else {
        const std::vector<Ref<GameObject>>* lists[] = {&ludoWheels, &shadeWheels, &tankWheels, &scramWheels,
                                                        &mittensWheels};
        const std::string_view names[] = {"LUDO", "SHADE", "TANK", "SCRAM", "MITTENS"};
        for (size_t i = 0; i < 5; ++i)
            if (names[i] == t->name) wheels = *lists[i];
    }
}

// Highest cup score first. The sort keeps the found order among equals, so
// every run starts the same.
void Kitten::arrangePlayers() {
    for (const Ref<Kitten>& r : allPlayers) {
        Kitten* k = r.get();
        if (!k) continue;
        const int i = keys::characterIndex(k->characterName());
        if (i >= 0) k->myCupScore = keys::cupScores()[size_t(i)].read(prefs());
    }
    std::stable_sort(allPlayers.begin(), allPlayers.end(), [](const Ref<Kitten>& a, const Ref<Kitten>& b) {
        const Kitten* ka = a.get();
        const Kitten* kb = b.get();
        return (ka ? ka->myCupScore : 0) > (kb ? kb->myCupScore : 0);
    });
}

bool Kitten::loadPreDrawnTrack() {
    if (competitor) return false;
    GameObject* markers = findObject("PredrawnTrack");
    if (!markers || markers->transform().childCount() == 0) {
        const LevelFlow* flow = flowLogic();
        const std::string level = flow ? flow->returnTheCurrentLevelName() : engine().scenes().activeScene().name;
        Log::warning(level + ": a race on the predrawn track was asked for, but the level has no \"PredrawnTrack\" "
                             "markers; the track is drawn instead");
        return false;
    }
    for (Transform* marker : markers->transform().children()) predrawnPos->push_back(marker->position());
    // The loop closes on its start.
    const Vector3 first = predrawnPos->front();
    predrawnPos->push_back(first);
    predrawnPos->push_back(first);
    for (const Ref<Kitten>& r : allPlayers)
        if (Kitten* k = r.get(); k && k->competitor) k->savedPositions = predrawnPos;
    savedPositions = predrawnPos;
    visualizeTrack();
    setCameraToFollowMe();
    return true;
}

// Most coins first; among equals the order they had, so the board does not
// shuffle racers whose counts did not change.
void Kitten::standingsOrder() {
    std::stable_sort(allPlayers.begin(), allPlayers.end(), [](const Ref<Kitten>& a, const Ref<Kitten>& b) {
        const Kitten* ka = a.get();
        const Kitten* kb = b.get();
        return (ka ? ka->amountOfCoins : 0) > (kb ? kb->amountOfCoins : 0);
    });
}

void Kitten::standingsCheck() {
    if (competitor || allPlayers.empty()) return;
    standingsOrder();
    GameObject* board = RankingSystemGO.get();
    auto* ranking = board ? board->getComponent<RankingSystemControls>() : nullptr;
    if (!ranking) return;
    for (size_t i = 0; i < allPlayers.size() && i < 5; ++i) {
        Kitten* k = allPlayers[i].get();
        if (!k) continue;
        ranking->moveCharacterToPosition(k->characterName(), int(i) + 1);
        ranking->pointsToCharacter(k->characterName(), k->amountOfCoins);
    }
}

}  // namespace yr
