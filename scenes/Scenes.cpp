#include "scenes/Scenes.h"

#include "scenes/FirstScene.h"
#include "scenes/GameScene.h"

void registerScenes(engine::Runtime& runtime) {
    registerFirstScene(runtime);
    registerGameScene(runtime);
}

const char* defaultSceneName() { return "FirstScene"; }
