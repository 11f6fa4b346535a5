#pragma once
// The one line the screens show the player about a problem of the run (store, level file).

#include <string>

namespace Brenvik {

/// Process-wide, so that a problem found before the first scene (an unreadable store) or in one
/// scene (a broken level) is still shown by the next. The newest notice replaces the last.
class PlayerNotice {
  public:
    static void show(const std::string& text);
    static void clear();
    static const std::string& text();
    static void resetStatics() { clear(); }

  private:
    static std::string text_;
};

}  // namespace Brenvik
