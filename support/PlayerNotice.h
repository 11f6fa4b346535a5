#pragma once
// The one line the screens show the player: a problem of the run (store, level file), or for a
// few seconds a word about what just happened (a picture saved, an achievement reached).

#include <string>

namespace engine {
class Runtime;
}

namespace Brenvik {

/// A service of the run (held by the runtime, so two runs in one process never share one): a
/// problem found before the first scene (an unreadable store) or in one scene (a broken level) is
/// still shown by the next. The newest notice replaces the last. A passing word (`tell`) shows
/// for `kTellSeconds` of the run's real time over the problem, which then shows again.
class PlayerNotice {
  public:
    static constexpr double kTellSeconds = 4.0;

    /// The run's notice, made empty on first use.
    static PlayerNotice& of(engine::Runtime& runtime);
    /// Tells the player what just happened: shown for a few seconds, logged, and sent as the
    /// run event "notice".
    static void tell(engine::Runtime& runtime, const std::string& text);

    /// Shows the line (and logs it once, as long as it stays the same).
    void show(const std::string& text);
    void clear() { text_.clear(); }
    /// The problem shown, "" for none.
    const std::string& text() const { return text_; }
    /// What a screen shows at `now` (real time since the run's start): a passing word, else the
    /// problem.
    const std::string& current(double now) const { return now < passingUntil_ ? passing_ : text_; }

  private:
    std::string text_;
    std::string passing_;
    double passingUntil_ = -1.0;
};

}  // namespace Brenvik
