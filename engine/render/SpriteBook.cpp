#include "engine/render/SpriteBook.h"

#include <algorithm>
#include <memory>

#include "engine/core/Runtime.h"

namespace engine {

SpriteBook::SpriteBook() {
    addSquare("circle", [](SdfPainter& p) { p.fill(Shape::circle({}, 0.96f), Color::white()); });
    addSquare("square", [](SdfPainter& p) {
        p.fill(Shape::box({}, {1.0f, 1.0f}), Color::white());
    });
    addNineSlice("panel", [](SdfPainter& p, int radius) {
        const float half = static_cast<float>(radius) + 1.0f;
        p.fill(Shape::box({}, {half, half}, static_cast<float>(radius)), Color::white());
    });
}

void SpriteBook::addSquare(const std::string& name, SquarePainter paint) {
    nine_.erase(name);
    square_[name] = std::move(paint);
}

void SpriteBook::addNineSlice(const std::string& name, NineSlicePainter paint) {
    square_.erase(name);
    nine_[name] = std::move(paint);
}

SpriteBook::Kind SpriteBook::kind(const std::string& name) const {
    if (nine_.count(name)) return Kind::NineSlice;
    return square_.count(name) ? Kind::Square : Kind::Unknown;
}

Bitmap SpriteBook::paint(const std::string& name, int size) const {
    SdfPainter p = SdfPainter::square(size);
    if (auto it = square_.find(name); it != square_.end()) {
        it->second(p);
    } else {
        p.fill(Shape::box({}, {1, 1}), Color::hex(0xff00ff));
        p.fill(Shape::capsule({-0.8f, -0.8f}, {0.8f, 0.8f}, 0.08f)
                   .unite(Shape::capsule({-0.8f, 0.8f}, {0.8f, -0.8f}, 0.08f)),
               Color::hex(0x400040));
    }
    return p.finish();
}

Bitmap SpriteBook::paintNineSlice(const std::string& name, int radius) const {
    // At least 1, so that the corners exist. A radius of 3 gives an 8 pixel square with half = 4:
    // two corners of 3 and a middle of 2 pixels to stretch.
    radius = std::max(radius, 1);
    const int size = 2 * radius + 2;
    const float half = size * 0.5f;
    SdfPainter p(size, size, {half, half}, 1.0f);
    if (auto it = nine_.find(name); it != nine_.end())
        it->second(p, radius);
    else
        p.fill(Shape::box({}, {half, half}, static_cast<float>(radius)), Color::hex(0xff00ff));
    return p.finish();
}

std::vector<std::string> SpriteBook::names() const {
    std::vector<std::string> out;
    for (const auto& [name, paint] : square_) out.push_back(name);
    for (const auto& [name, paint] : nine_) out.push_back(name);
    // Each map is ordered by itself, but the joined list is not. No name occurs twice, as the add
    // methods keep the maps disjoint.
    std::sort(out.begin(), out.end());
    return out;
}

// Registers the same object under both types. The move has to come last because the first call
// still needs the pointer.
void SpriteBook::install(Runtime& runtime, std::shared_ptr<SpriteBook> book) {
    runtime.services().set<SpriteNames>(book);
    runtime.services().set<SpriteBook>(std::move(book));
}

const SpriteBook& SpriteBook::of(Runtime& runtime) {
    if (const SpriteBook* book = runtime.services().find<SpriteBook>()) return *book;
    static const SpriteBook plain;
    return plain;
}

}  // namespace engine
