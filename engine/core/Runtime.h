#pragma once
// The frame loop and the services of one run: scene, time, random, routines, input, physics.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/ContactSystem.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Services.h"
#include "engine/core/Telemetry.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"

namespace engine {

class Prefs;
class AudioDevice;
class Resources;

using SceneBuilder = std::function<void(Scene&)>;

/// One run of the game. `step` runs one frame in this order:
///  1 time advances; 2 input (key state, then the input hook: buttons, drags);
///  3 trigger contacts; 4 start steps; 5 per-frame steps; 6 routines (next frame, seconds);
///  7 drawing (draw hook) and the immediate-mode pass; 8 end-of-frame routines;
///  9 removals, audio, the store's waiting writes, then a requested scene load.
/// The headless and windowed runners share it; neither blocks, so a browser can drive it.
class Runtime {
  public:
    explicit Runtime(uint64_t seed = 1);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    Scene& scene() { return *scene_; }
    Time& time() { return time_; }
    Random& random() { return random_; }
    Scheduler& scheduler() { return scheduler_; }
    Input& input() { return input_; }
    /// The trigger contacts, stepped at step 3; none until the first collider makes them
    /// (PhysicsWorld::of).
    ContactSystem* contacts() { return contacts_.get(); }
    void setContacts(std::unique_ptr<ContactSystem> contacts) { contacts_ = std::move(contacts); }
    Telemetry& telemetry() { return telemetry_; }

    /// The preference store; every run has one (in memory unless the program opened a file).
    Prefs& prefs() { return *prefs_; }
    void setPrefs(std::unique_ptr<Prefs> prefs);
    /// The audio device; silent (recording plays) unless the program set another.
    AudioDevice& audio() { return *audio_; }
    void setAudio(std::unique_ptr<AudioDevice> audio);
    /// Files and resources of the project root.
    Resources& resources() { return *resources_; }
    void setResources(std::unique_ptr<Resources> resources);
    /// The clock of real time (dates, daily rewards); the system clock unless set.
    const WallClock& wallClock() const { return *wallClock_; }
    void setWallClock(std::unique_ptr<WallClock> clock);
    /// The services the game sets for its scenes (its level source, the picture writer).
    Services& services() { return services_; }

    void registerScene(const std::string& name, SceneBuilder builder);
    bool hasScene(const std::string& name) const { return scenes_.count(name) != 0; }
    /// Loads a scene by name: at the end of the current frame, or at once between frames.
    /// A name that is not registered is a programmer error; it returns false.
    bool loadScene(const std::string& name);
    /// Loads the active scene again.
    void reloadScene() { loadScene(activeScene_); }
    const std::string& activeSceneName() const { return activeScene_; }
    /// Called after each scene load with the scene's name.
    void setSceneLoadedHook(std::function<void(const std::string&)> hook) {
        sceneLoaded_ = std::move(hook);
    }

    /// Runs one frame of `dt` unscaled seconds; `realNow` is the real time since start
    /// (headless runs pass the sum of their fixed steps).
    void step(float dt, double realNow);
    /// One fixed-step frame: real time advances by dt too.
    void step(float dt) { step(dt, time_.realTimeSinceStart() + dt); }
    bool inFrame() const { return inFrame_; }

    /// The next value of a named counter of this run: 1, 2, 3, ... For ids that must come out
    /// the same on every run with the same seed and input (addresses and process-wide counters
    /// do not when a process holds several runs).
    uint64_t nextSerial(const std::string& counter) { return ++serials_[counter]; }

    /// The run's one T (the state machines' global variables, the framework's settings, ...),
    /// default-made on first use and kept until the run ends (after its scene).
    template <class T>
    T& service() {
        return services_.get<T>();
    }

    /// Step 2, after the key state: the runner's input (scripted actions or window events).
    void setInputHook(std::function<void(Runtime&)> hook) { inputHook_ = std::move(hook); }
    /// Step 7: drawing by the window or offscreen backend. The hook must call scene().runGui()
    /// inside its immediate-mode frame; without a hook the pass runs on its own.
    void setDrawHook(std::function<void(Runtime&)> hook) { drawHook_ = std::move(hook); }

  private:
    void performLoad(const std::string& name);

    Time time_;
    Random random_;
    Scheduler scheduler_;
    Input input_;
    Telemetry telemetry_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<ContactSystem> contacts_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<WallClock> wallClock_;
    Services services_;
    std::map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingLoad_;
    std::function<void(const std::string&)> sceneLoaded_;
    std::function<void(Runtime&)> inputHook_;
    std::function<void(Runtime&)> drawHook_;
    bool inFrame_ = false;
    std::map<std::string, uint64_t> serials_;
};

}  // namespace engine
