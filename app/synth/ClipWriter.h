#pragma once
// Writes the game's synthesized sounds and music loops into a resources folder.

#include <filesystem>

namespace synth {

/// Writes sounds/<effect>.wav and loops/<layer>.wav under `resources`, and removes other clips
/// of the loops folder (left from an older build, they would be loaded too). Throws on a write
/// that fails. The build runs it (tickshot_synth); the browser build runs it at start, in its
/// memory file system, so the page carries no sound files.
void writeClips(const std::filesystem::path& resources);

}  // namespace synth
