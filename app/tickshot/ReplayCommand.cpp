/*
 * Takes a kept replay out of the progress store and writes it to a file, and reads such a file
 * back for playing. replayMain separates the data folder from the other words and hands both to
 * run, which checks the words before it touches the store, looks the replay up and writes it as
 * JSON. readFile is the way back, used by main for --replay, and reports trouble by throwing
 * rather than by a status.
 */
#include "ReplayCommand.h"

#include <charconv>
#include <filesystem>
#include <iostream>

#include "engine/io/Resources.h"
#include "engine/platform/Log.h"
#include "engine/prefs/Prefs.h"
#include "levels/ReplayStore.h"
#include "session/ProgramIdentity.h"

namespace {

int usage(std::ostream& err, const std::string& why) {
    err << "tickshot replay: " << why
        << "\nusage: tickshot replay export LEVEL|endless FILE [--data-dir DIR]\n";
    return 2;
}

}  // namespace

Replay ReplayCommand::readFile(const std::string& path) {
    std::error_code ec;
    const std::string shown = engine::Log::escapeControls(path);
    // With an error code in place of an exception, a missing path also gives false and ends here.
    // Directories, pipes and devices are refused before anything is read from them.
    if (!std::filesystem::is_regular_file(path, ec))
        throw std::runtime_error(shown + ": a replay is a regular file");
    // The size is checked before the read, so a huge file is never loaded. The shift turns bytes
    // into MiB: 1 << 20 bytes prints as 1.
    if (std::filesystem::file_size(path, ec) > kMaxFileBytes)
        throw std::runtime_error(shown + ": larger than " + std::to_string(kMaxFileBytes >> 20) +
                                 " MiB, not a replay");
    try {
        // A parse error does not know the file, so the path is put in front of it; a FileError's
        // own text is passed on as it is.
        return Replay::fromJson(engine::Resources::readText(path));
    } catch (const ReplayError& e) {
        throw std::runtime_error(shown + ": " + e.what());
    } catch (const engine::FileError& e) {
        throw std::runtime_error(e.what());
    }
}

int ReplayCommand::run(const std::vector<std::string>& args, const std::string& dataDir,
                       std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] != "export") return usage(err, "export is the one subcommand");
    if (args.size() != 3) return usage(err, "export takes a level (or endless) and a FILE");
    // Stays 0 for endless; the later code tells the two cases apart by level > 0.
    int level = 0;
    const std::string& which = args[1];
    if (which != "endless") {
        auto [end, ec] = std::from_chars(which.data(), which.data() + which.size(), level);
        // The whole word must be a number in range: "12x" stops before its end, "0" and "-3" are
        // below 1, and 99999999999 overflows int.
        if (ec != std::errc() || end != which.data() + which.size() || level < 1)
            return usage(err, "LEVEL must be a level number (1 or more) or endless, not \"" +
                                  engine::Log::escapeControls(which) + "\"");
    }
    std::optional<Replay> replay;
    try {
        const std::string path = engine::Prefs::pathIn(dataDir);
        std::error_code ec;
        // Without a store file an in-memory store stands in, so asking for a replay does not
        // create a store in dataDir.
        const std::unique_ptr<engine::Prefs> store = std::filesystem::exists(path, ec)
                                                         ? engine::Prefs::openReadOnly(path)
                                                         : engine::Prefs::openInMemory();
        replay = level > 0 ? ReplayStore::best(*store, level)
                           : ReplayStore::load(*store, ReplayStore::Kind::Endless, 0);
    } catch (const std::exception& e) {
        err << "tickshot replay: " << e.what() << "\n";
        return 1;
    }
    if (!replay) {
        err << "tickshot replay: no replay of "
            << (level > 0 ? "level " + std::to_string(level) : std::string("an endless game"))
            << " is kept in " << dataDir << " (one is kept when "
            << (level > 0 ? "the level is solved" : "an endless game ends") << ")\n";
        return 1;
    }
    try {
        // The store is closed by now, as it lived in the block above; the replay is held on its
        // own.
        engine::Resources::writeAtomic(args[2], replay->toJson() + "\n");
    } catch (const engine::FileError& e) {
        err << "tickshot replay: " << e.what() << "\n";
        return 1;
    }
    out << args[2] << ": " << (level > 0 ? "level " + std::to_string(level) : "endless") << ", "
        << (replay->mode == GameMode::Endless
                ? std::to_string(replay->score) + " points"
                : std::string(replay->star ? "solved with its star" : "solved"))
        << ", " << replay->presses.size() << " presses, " << replay->frames << " frames\n";
    return 0;
}

int replayMain(int argc, char** argv) {
    std::vector<std::string> args;
    std::string dataDir;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--data-dir") {
            if (i + 1 >= argc) return usage(std::cerr, "--data-dir needs a folder");
            dataDir = argv[++i];
        } else if (a.rfind("--data-dir=", 0) == 0) {
            dataDir = a.substr(11);
        } else {
            args.push_back(a);
        }
    }
    // Reached without --data-dir and also with an empty "--data-dir=".
    if (dataDir.empty()) dataDir = engine::Prefs::defaultDataDir(programIdentity());
    return ReplayCommand::run(args, dataDir, std::cout, std::cerr);
}
