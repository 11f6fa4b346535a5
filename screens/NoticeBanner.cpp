/*
 * Polls the current notice each frame and shows, places or hides the banner to match.
 */
#include "screens/NoticeBanner.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "support/PlayerNotice.h"

void NoticeBanner::refresh() {
    const std::string& notice =
        Brenvik::PlayerNotice::of(runtime()).current(time().realTimeSinceStart());
    if (label && label->text != notice) label->text = notice;
    // Placed before activation, so it doesn't first appear at an old spot.
    if (!notice.empty() && place) place(object());
    if (panel && panel->activeSelf() != !notice.empty()) panel->setActive(!notice.empty());
}
