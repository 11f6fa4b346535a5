// Cost of starting a quest level from the level file's text.
//
// Files of N records (100, 1,000, 10,000) in the compact form, ~10 clocks each, numbered 1..N.
// BM_Split/N: splitting the whole text into record pieces (once per run).
// BM_LookupLast/N: finding level N, the last record, in the pieces (every quest start).
// BM_LookupLastReadingAll/N: the same with every record on the way read in full, for comparison.
// BM_ReadResource/N: reading the resource file alone (engine::Resources::loadText).
// BM_QuestStartCold/N: a quest start that has to fill the table first: read the resource file,
// split, look up level N.
// The budget of a level start is one frame (16 ms).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Random.h"
#include "engine/io/Resources.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "levels/RunTimeTable.h"

namespace {

std::string makeFile(int records) {
    engine::Random random(static_cast<uint64_t>(records));
    std::string text;
    for (int n = 1; n <= records; ++n) {
        LevelData level;
        level.levelNumber = n;
        level.getStarTime = random.range(5.0f, 40.0f);
        int clocks = random.range(8, 13);
        for (int i = 0; i < clocks; ++i) {
            ClockData c;
            c.isShootingClock = i == 0;
            c.clockType = static_cast<ClockType>(random.range(0, 6));
            c.arrowRoratingDirection = static_cast<ArrowRotatingDirection>(random.range(0, 2));
            c.arrowRotatingSpeed = random.range(50.0f, 300.0f);
            c.position = {random.range(-2.5f, 2.5f), random.range(-4.5f, 4.5f)};
            float s = random.range(0.4f, 0.7f);
            c.scale = {s, s};
            level.listClockData.push_back(c);
        }
        text += LevelFile::writeRecord(level) + ";\n";
    }
    return text;
}

const std::string& fileOf(int records) {
    static std::map<int, std::string> files;
    auto it = files.find(records);
    if (it == files.end()) it = files.emplace(records, makeFile(records)).first;
    return it->second;
}

void BM_Split(benchmark::State& state) {
    const std::string& text = fileOf(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(LevelFile::split(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_LookupLast(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const LevelPieces pieces = LevelFile::split(fileOf(records));
    for (auto _ : state) {
        std::optional<LevelData> level = LevelManager::LoadLevelData(records, pieces, true);
        if (!level) state.SkipWithError("level not found");
        benchmark::DoNotOptimize(level);
    }
}

void BM_LookupLastReadingAll(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const LevelPieces pieces = LevelFile::split(fileOf(records));
    for (auto _ : state) {
        LevelData found;
        for (size_t i = 0; i + 1 < pieces.size(); ++i) {
            LevelData level = LevelFile::readRecord(pieces[i], i + 1);
            if (level.levelNumber == records) {
                found = std::move(level);
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}

/// A scratch project root holding the level file of N records; removed at the end.
class ScratchRoot {
  public:
    explicit ScratchRoot(int records)
        : root_((std::filesystem::temp_directory_path() /
                 ("tickshot-bench-" + std::to_string(getpid())))
                    .string()) {
        std::filesystem::create_directories(root_ + "/" + LevelManager::ROOT_FOLDER + "/Resources");
        std::ofstream out(root_ + "/" + LevelManager::DATA_PATH, std::ios::binary);
        out << fileOf(records);
    }
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;
    ~ScratchRoot() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    engine::Resources resources() const {
        return engine::Resources(root_, LevelManager::ROOT_FOLDER);
    }

  private:
    std::string root_;
};

void BM_ReadResource(benchmark::State& state) {
    ScratchRoot root(static_cast<int>(state.range(0)));
    engine::Resources resources = root.resources();
    for (auto _ : state) benchmark::DoNotOptimize(resources.loadText(RunTimeTable::kResourceName));
}

void BM_QuestStartCold(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    ScratchRoot root(records);
    for (auto _ : state) {
        RunTimeTable table(root.resources());
        std::optional<LevelData> level = table.level(records);
        if (!level) state.SkipWithError("level not found");
        benchmark::DoNotOptimize(level);
    }
}

}  // namespace

BENCHMARK(BM_Split)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupLast)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupLastReadingAll)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadResource)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuestStartCold)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
