// A long headless run: endless with the careful bot playing and a retry every 3 s of game time,
// on the silent audio device the window falls back to without a sound device. Prints the
// resident memory after the warm-up and at the end (and on the way); the goal is flat within
// 1 MB. Usage: bench_soak [FRAMES] (default 5000000).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/io/Resources.h"
#include "gameplay/GameManager.h"
#include "levels/LevelManager.h"
#include "scenes/Scenes.h"
#include "tools/AimBot.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr long long kRetryFrames = 180;  // 3 s
constexpr long long kWarmUpFrames = 20000;

long long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE) / 1024;
}

}  // namespace

int main(int argc, char** argv) {
    const long long frames = argc > 1 ? std::atoll(argv[1]) : 5000000;
    engine::Runtime rt(7);
    rt.setResources(
        std::make_unique<engine::Resources>(TICKSHOT_SOURCE_DIR, LevelManager::ROOT_FOLDER));
    registerScenes(rt);
    GameManager::gameMode = GameMode::Endless;
    AimBot bot(7, AimBot::kCarefulPlayer);
    rt.setInputHook([&bot](engine::Runtime& r) { bot.step(r); });
    rt.loadScene("GameScene");

    long long start = 0;
    for (long long f = 1; f <= frames; ++f) {
        rt.step(kDt);
        if (f % kRetryFrames == 0) rt.loadScene("GameScene");
        if (f == kWarmUpFrames) {
            start = residentKiB();
            std::printf("frame %lld: %lld KiB resident (start)\n", f, start);
        } else if (f % 1000000 == 0) {
            std::printf("frame %lld: %lld KiB resident\n", f, residentKiB());
        }
        std::fflush(stdout);
    }
    const long long end = residentKiB();
    std::printf("frames %lld: start %lld KiB, end %lld KiB, growth %lld KiB\n", frames, start, end,
                end - start);
    return 0;
}
