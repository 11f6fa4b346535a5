/*
 * Copies the reporter's entries into the text rows in the order given, whenever the panel is
 * enabled. Entries beyond the last row are dropped, and surplus rows are blanked.
 */
#include "screens/LeaderboardPanel.h"

#include "engine/ui/Text.h"
#include "support/ScoreReporter.h"

void LeaderboardPanel::onEnable() { Refresh(); }

void LeaderboardPanel::Refresh() {
    // Without a reporter the list stays empty, so row one reads EMPTY_TEXT.
    std::vector<Brenvik::ScoreReporter::Entry> entries;
    if (reporter) entries = reporter->Leaderboard();
    for (size_t i = 0; i < rows.size(); ++i) {
        engine::Text* row = rows[i].get();
        if (!row) continue;
        if (i < entries.size())
            row->text = std::to_string(i + 1) + ".  " + std::to_string(entries[i].score) + "   " +
                        entries[i].date;
        else
            row->text = i == 0 && entries.empty() ? EMPTY_TEXT : "";
    }
}
