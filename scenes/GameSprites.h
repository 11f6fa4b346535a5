#pragma once
// The game's sprites: clock faces, hands, arrows, the bullet, the five effect icons, the
// particles and the interface pictures, painted in code.

namespace engine {
class Runtime;
class SpriteBook;
}  // namespace engine

/// Adds every sprite the game's scenes name (GameArt) to the book.
void addGameSprites(engine::SpriteBook& book);
/// Sets a book of the engine's plain shapes and the game's sprites as the runtime's.
void installGameSprites(engine::Runtime& runtime);
