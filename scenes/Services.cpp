#include "scenes/Services.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/components/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "screens/PlayerSettings.h"
#include "support/CoinManager.h"
#include "support/DailyRewardController.h"
#include "support/ScoreManager.h"
#include "support/SoundManager.h"
#include "support/Utilities.h"

void buildServices(engine::Scene& scene) {
    // The player's settings hold from the scene's first frame.
    PlayerSettings::apply(scene.runtime());
    // Each service on its own object: a duplicate removes its whole object, and an earlier
    // scene may have made only some of them.
    scene.create("ScoreManager").add<Brenvik::ScoreManager>();
    engine::Object& soundObject = scene.create("SoundManager");
    soundObject.add<engine::AudioSource>();
    auto& sounds = soundObject.add<Brenvik::SoundManager>();
    if (!Brenvik::SoundManager::Instance()) {
        const engine::Resources& resources = scene.runtime().resources();
        auto& library = scene.runtime().service<engine::AudioLibrary>();
        for (Brenvik::Sound* s :
             {&sounds.button, &sounds.passLevelWithStar, &sounds.passLevel, &sounds.hitNormalClock,
              &sounds.hitUnNormalClock, &sounds.gameOver, &sounds.shoot})
            s->clip = library.load(resources, "sounds/" + sounds.soundName(*s));
    }
    scene.create("CoinManager").add<Brenvik::CoinManager>();
    scene.create("DailyRewardController").add<Brenvik::DailyRewardController>();
    scene.create("Utilities").add<Brenvik::Utilities>();
}
