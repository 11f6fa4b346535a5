#pragma once
// The one line the screens show the player about a problem of the run (store, level file).

#include <string>

namespace engine {
class Runtime;
}

namespace Brenvik {

/// A service of the run (held by the runtime, so two runs in one process never share one): a
/// problem found before the first scene (an unreadable store) or in one scene (a broken level) is
/// still shown by the next. The newest notice replaces the last.
class PlayerNotice {
  public:
    /// The run's notice, made empty on first use.
    static PlayerNotice& of(engine::Runtime& runtime);

    /// Shows the line (and logs it once, as long as it stays the same).
    void show(const std::string& text);
    void clear() { text_.clear(); }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

}  // namespace Brenvik
