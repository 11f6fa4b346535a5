#pragma once
// A row of dots under the level grid, one per page, the page in view drawn full.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Object;
}  // namespace engine

/// On an object with a rectangle: keeps one dot per page of `content` (its children), centred
/// in a row `dotSpacing` apart, and draws the dot of the page nearest to the content's position
/// in `currentColor`, the others in `otherColor`. Pages are `pageStep` apart (the content's
/// grid layout step), as the page snap counts them.
class PageIndicator : public engine::Component {
  public:
    engine::Ref<engine::Object> content;
    float dotSize = 26.0f;
    float dotSpacing = 52.0f;
    engine::Color currentColor = engine::Color::white();
    engine::Color otherColor = engine::Color::hex(0xFFFFFF, 0.35f);

    /// The page (from 0) shown now.
    int currentPage() const;

  protected:
    void onUpdate() override;

  private:
    void makeDots(int count);
    std::vector<engine::Ref<engine::Image>> dots_;
};
