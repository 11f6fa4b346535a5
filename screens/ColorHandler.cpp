/*
 * Copies the main camera's background colour to the widgets beside it, so they follow a changing
 * background; without a main camera they keep their last colour.
 */
#include "screens/ColorHandler.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void ColorHandler::onStart() {
    imgComp = object().get<engine::Image>();
    txtComp = object().get<engine::Text>();
}

void ColorHandler::onUpdate() {
    const engine::Camera* camera = engine::Camera::main(scene());
    if (!camera) return;
    if (engine::Image* image = imgComp.get()) image->color = camera->backgroundColor;
    if (engine::Text* text = txtComp.get()) text->color = camera->backgroundColor;
}
