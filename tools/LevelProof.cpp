#include "LevelProof.h"

#include "LevelChecker.h"
#include "LevelRun.h"
#include "levels/LevelFile.h"

std::vector<std::string> LevelProof::problems(const LevelData& level) {
    std::vector<std::string> problems = LevelChecker::layoutProblems(level);
    // A board that breaks the layout rules is not played: its play would prove nothing.
    if (!problems.empty()) return problems;
    const LevelChecker::Options options;
    LevelRun run(LevelPieces{LevelFile::writeRecord(level), ""}, level.levelNumber, options.seed);
    for (std::string& p : LevelChecker::playProblems(level, run.play(options.maxSeconds)))
        problems.push_back(std::move(p));
    return problems;
}
