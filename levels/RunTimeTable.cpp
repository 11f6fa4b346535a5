/*
 * Serves level records from one of two sources: pieces held in memory, loaded from the resource on
 * first use or given at construction, or an indexed file. A set file_ takes precedence in both
 * lookups, so the resource is then not read.
 */
#include "levels/RunTimeTable.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "levels/LevelFile.h"
#include "levels/LevelFileError.h"

RunTimeTable::RunTimeTable(engine::Resources resources) : resources_(std::move(resources)) {}

RunTimeTable::RunTimeTable(LevelPieces pieces) : resources_("", ""), data_(std::move(pieces)) {}

RunTimeTable::RunTimeTable(std::shared_ptr<const LevelFileIndex> file)
    : resources_("", ""), file_(std::move(file)) {}

const LevelPieces& RunTimeTable::pieces() {
    if (!data_) {
        try {
            data_ = LevelFile::split(resources_.loadText(kResourceName));
        } catch (const engine::FileError& e) {
            engine::Log::shared().error(std::string("LEVELS: ") + e.what() + "; no levels");
            // Storing empty pieces fills data_, so a failed load is neither tried nor logged
            // again.
            data_ = LevelPieces();
        }
    }
    return *data_;
}

size_t RunTimeTable::recordCount() {
    return file_ ? file_->recordCount() : LevelFile::recordCount(pieces());
}

std::optional<LevelData> RunTimeTable::level(int levelNumber) {
    if (file_) return file_->find(levelNumber);
    std::optional<LevelFile::Match> match =
        LevelFile::find(levelNumber, pieces(), /*skimOtherNumbers=*/true);
    if (!match) return std::nullopt;
    return std::move(match->level);
}

void RunTimeTable::install(engine::Runtime& runtime, std::shared_ptr<RunTimeTable> table) {
    // The copy must come first: the next line moves the pointer away, and both services share one
    // table.
    runtime.services().set<LevelSource>(table);
    runtime.services().set<RunTimeTable>(std::move(table));
}

RunTimeTable& RunTimeTable::of(engine::Runtime& runtime) {
    if (RunTimeTable* table = runtime.services().find<RunTimeTable>()) return *table;
    // Installing the new table keeps later calls on this same one.
    install(runtime, std::make_shared<RunTimeTable>(runtime.resources()));
    return *runtime.services().find<RunTimeTable>();
}
