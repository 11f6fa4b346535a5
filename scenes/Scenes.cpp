/*
 * Registers the menu, play and editor scenes with a run and names the menu as the default.
 */
#include "scenes/Scenes.h"

#include "scenes/FirstScene.h"
#include "scenes/GameScene.h"
#include "scenes/LevelEditorScene.h"

void registerScenes(engine::Runtime& runtime) {
    registerFirstScene(runtime);
    registerGameScene(runtime);
    LevelEditorScene::registerWith(runtime);
}

const char* defaultSceneName() { return "FirstScene"; }
