/*
 * Keeps two stacks of whole drafts and moves the current draft between them, so undo and redo
 * mirror each other.
 */
#include "editor/DraftHistory.h"

void DraftHistory::record(const LevelData& before, const LevelData& after) {
    if (before == after) return;
    // Makes room before the push, so recording never exceeds 500 steps.
    if (undo_.size() >= kLimit) undo_.erase(undo_.begin());
    undo_.push_back(before);
    redo_.clear();
}

bool DraftHistory::undo(LevelData& draft) {
    if (undo_.empty()) return false;
    redo_.push_back(draft);
    draft = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

bool DraftHistory::redo(LevelData& draft) {
    if (redo_.empty()) return false;
    undo_.push_back(draft);
    draft = std::move(redo_.back());
    redo_.pop_back();
    return true;
}

void DraftHistory::clear() {
    undo_.clear();
    redo_.clear();
}
