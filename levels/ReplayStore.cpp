/*
 * Keeps the best plays as JSON text in the preferences, one key per kind and level. offer() works
 * out which kinds a play qualifies for and lets beats() compare it with the kept one; load() and
 * best() read them back.
 */
#include "levels/ReplayStore.h"

#include "engine/prefs/Prefs.h"

namespace {

/// True when `replay` should take the place of what is kept under `key`.
bool beats(const engine::Prefs& prefs, const std::string& key, const Replay& replay,
           ReplayStore::Kind kind) {
    if (!prefs.hasKey(key)) return true;
    Replay kept;
    try {
        kept = Replay::fromJson(prefs.getString(key, ""));
    } catch (const ReplayError&) {
        return true;
    }
    // Times and scores are compared only between plays of the same record and version.
    if (kept.record != replay.record || kept.version != replay.version) return true;
    if (kind == ReplayStore::Kind::Endless) return replay.score > kept.score;
    // Compares seconds, not frames, as the step may differ: 600 frames at 1/60 take 10 s, 900 at
    // 1/120 only 7.5 s. A tie leaves the kept play.
    return replay.seconds() < kept.seconds();
}

}  // namespace

std::string ReplayStore::key(Kind kind, int level) {
    switch (kind) {
        case Kind::Fastest:
            return "ReplayFastest." + std::to_string(level);
        case Kind::Star:
            return "ReplayStar." + std::to_string(level);
        case Kind::Endless:
            break;
    }
    return "ReplayEndless";
}

std::vector<ReplayStore::Kind> ReplayStore::offer(engine::Prefs& prefs, const Replay& replay) {
    // An unsolved quest play leaves this empty, so nothing is stored; a starred solve can take
    // both its keys.
    std::vector<Kind> kinds;
    if (replay.mode == GameMode::Endless) {
        kinds.push_back(Kind::Endless);
    } else if (replay.solved) {
        kinds.push_back(Kind::Fastest);
        if (replay.star) kinds.push_back(Kind::Star);
    }
    std::vector<Kind> taken;
    const std::string text = replay.toJson();
    prefs.transaction([&] {
        for (Kind kind : kinds) {
            const std::string k = key(kind, replay.level);
            if (!beats(prefs, k, replay, kind)) continue;
            prefs.setString(k, text);
            taken.push_back(kind);
        }
    });
    return taken;
}

std::optional<Replay> ReplayStore::load(const engine::Prefs& prefs, Kind kind, int level) {
    const std::string k = key(kind, level);
    if (!prefs.hasKey(k)) return std::nullopt;
    try {
        return Replay::fromJson(prefs.getString(k, ""));
    } catch (const ReplayError& e) {
        // Drops the 8 characters of "replay: ", which the ReplayError constructor puts in front
        // again.
        throw ReplayError("the stored " + k + ": " + std::string(e.what()).substr(8));
    }
}

std::optional<Replay> ReplayStore::best(const engine::Prefs& prefs, int level) {
    // The starred play wins even over a quicker one without a star.
    if (std::optional<Replay> star = load(prefs, Kind::Star, level)) return star;
    return load(prefs, Kind::Fastest, level);
}
