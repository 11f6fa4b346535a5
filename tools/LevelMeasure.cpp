/*
 * Plays levels many times with several simulated players and counts how often each one solves a
 * level and earns its star. The plays are first laid out as a flat job list, then run in parallel,
 * then added up per level and player on the calling thread. The resulting figures can be turned
 * into a text table or JSON. The blind player is run and reported only where a level has a wall
 * clock.
 */
#include "LevelMeasure.h"

#include <cmath>
#include <cstdio>

#include "LevelRun.h"
#include "ParallelFor.h"
#include "StarTimeRule.h"

namespace {

// Indexed by the same player number as the names in nameOf, so the two lists must keep the same
// order.
const LevelRun::Player kRunPlayers[] = {LevelRun::Player::Novice, LevelRun::Player::Average,
                                        LevelRun::Player::Expert, LevelRun::Player::BlindAfterWall};

bool hasWall(const LevelData& level) {
    for (const ClockData& c : level.listClockData)
        if (c.clockType == ClockType::WALL) return true;
    return false;
}

// Rounds to the nearest whole percent: a share of 0.667 gives "67".
std::string percent(double share) {
    return std::to_string(static_cast<int>(std::lround(100.0 * share)));
}

}  // namespace

const char* LevelMeasure::nameOf(int player) {
    static const char* names[] = {"novice", "average", "expert", "blind"};
    return player >= 0 && player < kPlayers ? names[player] : "?";
}

std::vector<LevelMeasure::Level> LevelMeasure::measure(const std::vector<LevelData>& levels,
                                                       const Options& options) {
    std::vector<Level> out(levels.size());
    struct Job {
        size_t level;
        int player;
        int play;
    };
    std::vector<Job> jobs;
    for (size_t i = 0; i < levels.size(); ++i) {
        out[i].number = levels[i].levelNumber;
        out[i].hasWall = hasWall(levels[i]);
        for (int p = 0; p < kPlayers; ++p) {
            if (p == kBlind && !out[i].hasWall) continue;
            // Play k uses seed firstSeed + k for every level and player, so the players are
            // compared on the same seeds.
            for (int k = 0; k < options.plays; ++k) jobs.push_back({i, p, k});
        }
    }
    // One char per job lets threads write neighbouring results without a data race; vector<bool>
    // packs its elements into shared bits.
    std::vector<char> solved(jobs.size(), 0), star(jobs.size(), 0);
    parallelFor(static_cast<int>(jobs.size()), options.threads, [&](int j) {
        const Job& job = jobs[static_cast<size_t>(j)];
        const LevelData& level = levels[job.level];
        const LevelRun::Result play = StarTimeRule::play(
            level, kRunPlayers[job.player], options.firstSeed + static_cast<uint64_t>(job.play));
        const bool won = play.outcome == LevelRun::Outcome::Solved;
        solved[static_cast<size_t>(j)] = won;
        // A star needs a solved play strictly under the star time; equalling it earns none.
        star[static_cast<size_t>(j)] = won && play.time < level.getStarTime;
    });
    for (size_t j = 0; j < jobs.size(); ++j) {
        Figures& f = out[jobs[j].level].of[jobs[j].player];
        ++f.plays;
        f.solved += solved[j];
        f.stars += star[j];
    }
    return out;
}

std::string LevelMeasure::table(const std::vector<Level>& levels) {
    std::string text;
    auto row = [&text](const std::string& label, const Figures(&f)[kPlayers], bool wall) {
        text += label;
        for (int p = 0; p < kPlayers; ++p) {
            if (p == kBlind && !wall) continue;
            text += std::string(" ") + nameOf(p) + " " + percent(f[p].solvedShare()) +
                    "% solved, " + percent(f[p].starShare()) + "% stars;";
        }
        text += "\n";
    };
    for (const Level& l : levels) row("level " + std::to_string(l.number) + ":", l.of, l.hasWall);
    // Bands go by position in the list, not by level number: 25 levels give 1-10, 11-20 and 21-25.
    for (size_t from = 0; from < levels.size(); from += 10) {
        const size_t to = std::min(levels.size(), from + 10);
        Figures band[kPlayers];
        for (size_t i = from; i < to; ++i)
            for (int p = 0; p < kPlayers; ++p) {
                // Adding counts rather than averaging percentages weights each level by its plays.
                band[p].plays += levels[i].of[p].plays;
                band[p].solved += levels[i].of[p].solved;
                band[p].stars += levels[i].of[p].stars;
            }
        row("levels " + std::to_string(from + 1) + "-" + std::to_string(to) + ":", band,
            band[kBlind].plays > 0);
    }
    return text;
}

nlohmann::ordered_json LevelMeasure::toJson(const std::vector<Level>& levels) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Level& l : levels) {
        // Holds raw counts, and has no entry for the blind player when the level has no wall.
        nlohmann::ordered_json j;
        j["level"] = l.number;
        for (int p = 0; p < kPlayers; ++p) {
            if (p == kBlind && !l.hasWall) continue;
            j[nameOf(p)] = {
                {"plays", l.of[p].plays}, {"solved", l.of[p].solved}, {"stars", l.of[p].stars}};
        }
        list.push_back(j);
    }
    return list;
}
