/*
 * Keeps one instance alive across scene loads; a later copy is destroyed without registering, and
 * its own destruction leaves the reference in place.
 */
#include "support/PremiumFeaturesManager.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

engine::Ref<PremiumFeaturesManager> PremiumFeaturesManager::instance_;

void PremiumFeaturesManager::onCreate() {
    if (instance_ && instance_.get() != this) {
        scene().destroy(object());
        return;
    }
    instance_ = this;
    object().keepAcrossLoads();
}

void PremiumFeaturesManager::onDestroy() {
    if (instance_.get() == this) instance_.reset();
}
