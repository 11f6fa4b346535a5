#pragma once
// Opacity and interactivity of a part of the user interface.

#include "engine/core/Component.h"

namespace engine {

/// Opacity and interactivity for a whole subtree.
class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace engine
