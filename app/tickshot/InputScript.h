#pragma once
// Scripted input for headless runs: JSON lines of timed actions.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"

/// One action of a script: {"t": 1.25, "do": "shoot"}, {"t": 2, "do": "press", "button":
/// "btnRetry"},
/// {"t": 1, "do": "press", "level": 3}, {"t": 3, "do": "key", "key": "space", "down": true},
/// {"t": 4, "do": "drag", "from": [x, y], "to": [x, y], "seconds": 0.3} (canvas units),
/// {"t": 5, "do": "pad", "button": "a", "down": true} or {"t": 5, "do": "pad", "axis": "lefty",
/// "value": 0.8} (a game controller's button or left stick, engine::Gamepad's names),
/// {"t": 6, "do": "machines", "pause": true, "step": 1, "breakAt": "Tick"} (the live view's
/// pause, step, continue and breakpoint; "breakAt": "" clears it).
struct ScriptAction {
    enum class Kind { Shoot, Press, Key, Drag, Pad, Machines };
    double t = 0.0;
    Kind kind = Kind::Shoot;
    std::string button;
    int level = 0;
    std::string key;
    bool down = true;
    engine::Vec2 from, to;
    /// A pad's axis ("leftx", "lefty") and its value, or a pad button in `button`.
    std::string axis;
    float value = 0.0f;
    double seconds = 0.2;
    /// Machines: the live view's controls. -1 leaves pause as it is, 0 continues, 1 pauses;
    /// `steps` frames are stepped; `breakAt` "" clears, "none" leaves the breakpoint as it is.
    int pause = -1;
    int steps = 0;
    std::string breakAt = "none";
    int line = 0;
};

/// A script line that cannot be run: names the line and the reason.
class ScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The key a script names: "space", "escape", "return", "tab", "shift", "left", "right", "up",
/// "down", "pageup", "pagedown", "f11"; none for another name.
std::optional<engine::Key> scriptKey(const std::string& name);

/// Parses the text of a script (blank lines and lines starting with '#' are skipped). Actions
/// come back ordered by time, keeping file order for equal times. Throws ScriptError.
/// The longest line a script may hold, in bytes.
constexpr size_t kMaxScriptLine = 64 * 1024;
std::vector<ScriptAction> parseInputScript(const std::string& text, const std::string& sourceName);
