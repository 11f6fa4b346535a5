/*
 * Runs one game's frames and swaps its scenes. A load asked for during a frame is parked by name
 * in pendingLoad_, and step carries it out after its last pass, so the scene isn't cleared under a
 * pass still walking it. Between frames the load happens at once.
 */
#include "engine/core/Runtime.h"

#include "engine/audio/AudioDevice.h"
#include "engine/io/Resources.h"
#include "engine/platform/ProgrammerError.h"
#include "engine/prefs/Prefs.h"

namespace engine {

// The scene receives this object before the members declared after it exist, so Scene's
// constructor may only keep the pointer.
Runtime::Runtime(uint64_t seed)
    : random_(seed),
      scheduler_(time_),
      telemetry_(time_),
      scene_(std::make_unique<Scene>(*this)),
      prefs_(Prefs::openInMemory()),
      audio_(std::make_unique<SilentAudio>()),
      resources_(std::make_unique<Resources>(".", "")),
      wallClock_(std::make_unique<WallClock>()) {}

// Members die in reverse order of declaration, so without the reset the contacts, which Scene's
// destructor clears, would go before the scene.
Runtime::~Runtime() {
    // Objects first: their destructors may still reach the services.
    scene_.reset();
}

void Runtime::setPrefs(std::unique_ptr<Prefs> prefs) { prefs_ = std::move(prefs); }
void Runtime::setAudio(std::unique_ptr<AudioDevice> audio) { audio_ = std::move(audio); }
void Runtime::setResources(std::unique_ptr<Resources> resources) {
    resources_ = std::move(resources);
}

void Runtime::setWallClock(std::unique_ptr<WallClock> clock) { wallClock_ = std::move(clock); }

void Runtime::registerScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

bool Runtime::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        programmerError("CORE: no scene named '" + name +
                        "' is registered: register it (Runtime::registerScene) before it is "
                        "loaded, or check the name");
        return false;
    }
    // A later request in the same frame replaces an earlier one: A, then B, loads only B.
    if (inFrame_)
        pendingLoad_ = name;
    else
        performLoad(name);
    return true;
}

void Runtime::performLoad(const std::string& name) {
    scene_->clearForLoad();
    activeScene_ = name;
    // Creation steps wait for endBuild, so they can find objects the builder adds later.
    scene_->beginBuild();
    scenes_[name](*scene_);
    scene_->endBuild();
    if (sceneLoaded_) sceneLoaded_(name);
}

void Runtime::step(float dt, double realNow) {
    inFrame_ = true;
    time_.advance(dt, realNow);  // 1
    input_.beginFrame();         // 2
    if (inputHook_) inputHook_(*this);
    if (contacts_) contacts_->step();  // 3
    scene_->runStarts();               // 4
    scene_->runUpdates();              // 5
    scheduler_.resumeFrameWaits();     // 6
    if (drawHook_)  // 7: the hook runs the immediate-mode pass inside its interface frame
        drawHook_(*this);
    else
        scene_->runGui();
    scheduler_.resumeEndOfFrame();  // 8
    scene_->flushRemovals();        // 9
    audio_->update();
    prefs_->retryPendingWrites();  // writes a locked store refused: tried, never waited for
    inFrame_ = false;
    if (!pendingLoad_.empty()) {
        // A moved-from string has no guaranteed value; clearing it keeps the next frame from
        // loading again.
        std::string name = std::move(pendingLoad_);
        pendingLoad_.clear();
        performLoad(name);
    }
}

}  // namespace engine
