#include "scenes/Scenes.h"

#include "scenes/GameScene.h"

void registerScenes(engine::Runtime& runtime) { registerGameScene(runtime); }

const char* defaultSceneName() { return "GameScene"; }
