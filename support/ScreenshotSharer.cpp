/*
 * Saves a captioned picture of a finished frame and tells the player how it went. ShareScreenshot
 * starts a routine that waits for the frame's end, finds the pictures folder, makes the subfolder,
 * reserves a file name and renders into it. The saved path then goes to the hand-off service, or
 * to a notice when there is none. A step that fails logs the reason, tells the player and ends the
 * routine, leaving the last saved path and caption as they were.
 */
#include "support/ScreenshotSharer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/UserFolders.h"
#include "engine/render/Screenshot.h"
#include "support/AppInfo.h"
#include "support/PlayerNotice.h"

namespace Brenvik {

namespace {

// "~/Pictures/..." for a path in the home folder: the line a player reads.
std::string homeShort(const std::string& path) {
    const char* home = std::getenv("HOME");
    // The slash at the end of the prefix keeps a home of "/home/a" from matching "/home/ab/x.png".
    // With HOME unset or empty, the path is returned whole.
    const std::string prefix = home && *home ? std::string(home) + "/" : "";
    if (prefix.size() > 1 && path.compare(0, prefix.size(), prefix) == 0)
        return "~/" + path.substr(prefix.size());
    return path;
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: it would match at every position and the loop would
// not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string ScreenshotSharer::ShareMessage(bool questMode, int level, int score) const {
    std::string message = questMode ? questModeShareMessage : endlessModeShareMessage;
    const AppInfo* info = AppInfo::Instance().get();
    std::string name = info && AppInfo::isSet(info->APP_NAME) ? info->APP_NAME : "tickshot";
    std::string tag;
    // Spaces would cut a hashtag short: "My Game" becomes "#MyGame" for [#AppName], while
    // [AppName] keeps the space.
    for (char c : name)
        if (c != ' ') tag += c;
    replaceAll(message, "[level]", std::to_string(level));
    replaceAll(message, "[score]", std::to_string(score));
    replaceAll(message, "[#AppName]", "#" + tag);
    replaceAll(message, "[AppName]", name);
    return message;
}

std::string ScreenshotSharer::claimPath(const std::string& folder, std::string* error) const {
    namespace fs = std::filesystem;
    // Only a file name: the setting never leads out of the folder.
    fs::path name = fs::path(screenshotFilename).filename();
    // An empty setting or one ending in '/' has no file name, and the dot names mean folders.
    if (name.empty() || name == "." || name == "..") name = "screenshot.png";
    // The name is taken by creating the file exclusively: of two games sharing at once, each
    // gets a name of its own (the picture then replaces the empty file whole).
    for (int n = 1; n < 100000; ++n) {
        // The number goes before the extension: "screenshot.png" at n = 3 gives
        // "screenshot-3.png".
        const fs::path path =
            n == 1 ? fs::path(folder) / name
                   : fs::path(folder) / (name.stem().string() + "-" + std::to_string(n) +
                                         name.extension().string());
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path.string();
        }
        // A taken name moves on to the next number. Another error, such as a folder without write
        // permission, would most likely repeat for each number, so it ends the search.
        if (errno != EEXIST) {
            if (error) *error = path.string() + ": " + std::strerror(errno);
            return "";
        }
    }
    if (error) *error = folder + ": no free picture name";
    return "";
}

void ScreenshotSharer::ShareScreenshot(const std::string& message) {
    startRoutine(saveAtEndOfFrame(message));
}

// `message` is taken by value because the routine outlives the call that starts it; a reference
// could dangle after the wait.
engine::Routine ScreenshotSharer::saveAtEndOfFrame(std::string message) {
    engine::EndOfFrame end;
    co_await end;
    const std::string pictures = engine::UserFolders::pictures();
    if (pictures.empty()) {
        engine::Log::shared().warning("SHARE: no pictures folder (HOME is not set); nothing saved");
        PlayerNotice::tell(runtime(), "The picture was not saved: no pictures folder");
        co_return;
    }
    const std::string folder = pictures + "/tickshot";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A folder that already exists is no error here. The error_code form reports a failure instead
    // of throwing out of the routine.
    if (ec) {
        engine::Log::shared().warning("SHARE: " + folder + ": " + ec.message() + "; nothing saved");
        PlayerNotice::tell(runtime(), "The picture was not saved: " + ec.message());
        co_return;
    }
    std::string error;
    const std::string path = claimPath(folder, &error);
    if (path.empty()) {
        engine::Log::shared().warning("SHARE: " + error + "; nothing saved");
        PlayerNotice::tell(runtime(), "The picture was not saved: " + error);
        co_return;
    }
    if (!engine::renderScreenshot(runtime(), kWidth, kHeight, path, &error, message)) {
        ::unlink(path.c_str());  // the name goes back
        engine::Log::shared().warning("SHARE: " + error + "; nothing saved");
        PlayerNotice::tell(runtime(), "The picture was not saved: " + error);
        co_return;
    }
    // Reached after a successful render, so path and caption change together and describe the same
    // picture.
    lastSaved_ = path;
    lastCaption_ = message;
    if (runtime().telemetry().enabled())
        runtime().telemetry().emit("screenshot", {{"path", path}, {"caption", message}});
    if (auto* handOff = runtime().services().find<PictureHandOff>())
        handOff->take(path, message);
    else
        PlayerNotice::tell(runtime(), "Picture saved in " + homeShort(path));
}

}  // namespace Brenvik
