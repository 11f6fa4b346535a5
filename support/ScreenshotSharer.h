#pragma once
// Keeps a picture of the end panel in the player's pictures folder, captioned with the share
// message.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Brenvik {

/// Where a saved picture goes next on a platform with a way of its own to share it (the
/// browser's share sheet, else a download). Set as a service of the run, it takes each new
/// picture and tells the player what became of it; without one the picture stays in the
/// pictures folder, and the notice names the place.
class PictureHandOff {
  public:
    virtual ~PictureHandOff() = default;
    virtual void take(const std::string& path, const std::string& caption) = 0;
};

/// In place of a sharing service: `ShareScreenshot` draws the frame once it is complete and
/// saves it as a PNG in the "tickshot" folder of the player's pictures folder, named after
/// `screenshotFilename` (a number is added rather than replacing an earlier picture), with the
/// share message as its "Description" caption. The placeholders [level], [score], [AppName] and
/// [#AppName] (a hashtag of the app's name) are filled in.
class ScreenshotSharer : public engine::Component {
  public:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    std::string questModeShareMessage =
        "Awesome! I've just passed level [level] in [AppName]! [#AppName]";
    std::string endlessModeShareMessage =
        "Awesome! I've just scored [score] in [AppName]! [#AppName]";
    std::string screenshotFilename = "screenshot.png";

    /// The message of a quest level passed or of an endless score.
    std::string ShareMessage(bool questMode, int level, int score) const;
    /// Saves the picture at the end of this frame, captioned `message`.
    void ShareScreenshot(const std::string& message);
    /// Takes the name the next picture goes to in `folder` (screenshot.png, then
    /// screenshot-2.png, ...) by creating it empty and exclusively, so that games sharing at
    /// the same moment never pick one name; "" (with the reason in `error`) when none can be.
    std::string claimPath(const std::string& folder, std::string* error = nullptr) const;
    /// The path of the last picture saved, "" before the first.
    const std::string& lastSaved() const { return lastSaved_; }
    /// The caption of that picture.
    const std::string& lastCaption() const { return lastCaption_; }

  private:
    engine::Routine saveAtEndOfFrame(std::string message);

    std::string lastSaved_;
    std::string lastCaption_;
};

}  // namespace Brenvik
