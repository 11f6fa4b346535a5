// Cost of starting a quest level: from the load of "GameScene" to GameState Playing.
//
// BM_QuestStart30Clocks: a level of 30 clocks, the table already split: the scene's build, the
// lookup and the first frame, in which the field is made and the game turns Playing.
// BM_QuestStartFromFile: level 10,000 of a 10,000-record level file of levels like the shipped
// ones, as `--levels FILE --level 10000` starts it: the session (store, resources, scenes),
// the file read and indexed, the record read back, the scene loaded and run to Playing.
// BM_SplitOf10k and BM_LookupLastOf10k: the two table steps of it alone.
// BM_SessionAndStart: a whole fresh run as the level checker makes one per level (session,
// scenes, resources, first frame), for comparison.
// The budget of a quest start is one frame (16 ms); "of_frame" is the time as a share of one.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/io/Resources.h"
#include "gameplay/GameManager.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "levels/RunTimeTable.h"
#include "session/GameSession.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// 30 clocks on a 5 x 6 lattice of the field, small enough not to touch.
LevelData thirtyClocks(int number) {
    LevelData level;
    level.levelNumber = number;
    level.getStarTime = 60.0f;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 5; ++col) {
            ClockData c;
            c.isShootingClock = row == 0 && col == 2;
            c.clockType = static_cast<ClockType>((row * 5 + col) % 6 == 5 ? 1 : 0);
            c.arrowRoratingDirection = static_cast<ArrowRotatingDirection>((row + col) % 2);
            c.arrowRotatingSpeed = 50.0f + 10.0f * static_cast<float>(row * 5 + col);
            c.position = {-2.0f + 1.0f * static_cast<float>(col),
                          -3.0f + 1.3f * static_cast<float>(row)};
            c.scale = {0.45f, 0.45f};
            level.listClockData.push_back(c);
        }
    return level;
}

std::string projectRoot() {
    try {
        return GameSession::findResources().root();
    } catch (const SessionError&) {
        return TICKSHOT_SOURCE_DIR;
    }
}

// The shipped levels renumbered round and round up to `records`: real record sizes.
const std::string& fileOf(int records) {
    static std::string text;
    if (!text.empty()) return text;
    std::vector<LevelData> shipped;
    try {
        const LevelPieces pieces = LevelFile::split(
            engine::Resources::readText(projectRoot() + "/" + LevelManager::DATA_PATH));
        for (size_t i = 0; i + 1 < pieces.size(); ++i)
            shipped.push_back(LevelFile::readRecord(pieces[i], i + 1));
    } catch (const std::exception&) {
    }
    if (shipped.empty()) shipped.push_back(thirtyClocks(1));
    for (int n = 1; n <= records; ++n) {
        LevelData level = shipped[static_cast<size_t>(n - 1) % shipped.size()];
        level.levelNumber = n;
        text += LevelFile::writeRecord(level) + ";\n";
    }
    return text;
}

// A quest session of the level whose runtime reads the given table.
std::unique_ptr<GameSession> questSession(int level, LevelPieces pieces) {
    RunOptions options;
    options.headless = true;
    options.scene = "GameScene";
    options.mode = "quest";
    options.level = level;
    auto session = std::make_unique<GameSession>(options);
    RunTimeTable::install(session->runtime(), std::make_shared<RunTimeTable>(std::move(pieces)));
    return session;
}

// Loads the play scene (unless the session's start did) and runs frames until the game is
// Playing; false if it never is.
bool startQuest(engine::Runtime& rt, bool load = true) {
    if (load) rt.loadScene("GameScene");
    for (int frame = 0; frame < 10; ++frame) {
        rt.step(kDt);
        GameManager* gm = rt.scene().find<GameManager>();
        if (gm && gm->gameState() == GameState::Playing) return true;
    }
    return false;
}

// Runs `body` once per iteration and reports the mean time of one as a share of a 60 Hz frame.
template <class Body>
void timedLoop(benchmark::State& state, Body body) {
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (state.iterations() > 0)
        state.counters["of_frame"] = seconds * 60.0 / static_cast<double>(state.iterations());
}

void BM_QuestStart30Clocks(benchmark::State& state) {
    auto session =
        questSession(1, LevelFile::split(LevelFile::writeRecord(thirtyClocks(1)) + ";\n"));
    engine::Runtime& rt = session->runtime();
    timedLoop(state, [&] {
        if (!startQuest(rt)) state.SkipWithError("the level did not start");
    });
}

void BM_QuestStartFromFile(benchmark::State& state) {
    const int records = 10000;
    const std::string& text = fileOf(records);
    const std::string path =
        (std::filesystem::temp_directory_path() / "tickshot-bench-levels.json").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    RunOptions options;
    options.headless = true;
    options.scene = "GameScene";
    options.mode = "quest";
    options.level = records;
    options.levelsFile = path;
    timedLoop(state, [&] {
        GameSession session(options);
        session.start();
        if (!startQuest(session.runtime(), false)) state.SkipWithError("the level did not start");
    });
    std::filesystem::remove(path);
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_SplitOf10k(benchmark::State& state) {
    const std::string& text = fileOf(10000);
    timedLoop(state, [&] { benchmark::DoNotOptimize(LevelFile::split(text)); });
}

void BM_LookupLastOf10k(benchmark::State& state) {
    const LevelPieces pieces = LevelFile::split(fileOf(10000));
    timedLoop(state, [&] {
        auto level = LevelManager::LoadLevelData(10000, pieces, true);
        if (!level) state.SkipWithError("level not found");
        benchmark::DoNotOptimize(level);
    });
}

void BM_SessionAndStart(benchmark::State& state) {
    const LevelPieces pieces = LevelFile::split(LevelFile::writeRecord(thirtyClocks(1)) + ";\n");
    timedLoop(state, [&] {
        auto session = questSession(1, pieces);
        session->start();
        session->runtime().step(kDt);
    });
}

}  // namespace

BENCHMARK(BM_QuestStart30Clocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuestStartFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitOf10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupLastOf10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionAndStart)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
