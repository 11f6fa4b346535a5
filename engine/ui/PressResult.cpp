/*
 * Maps each press outcome to a short reason text, empty for a successful press.
 */
#include "engine/ui/PressResult.h"

namespace engine {

std::string PressResult::reason() const {
    switch (outcome) {
        case Outcome::Pressed:
            return "";
        case Outcome::Hidden:
            return "hidden";
        case Outcome::OffScreen:
            return "off screen";
        case Outcome::Covered:
            return coveredBy.empty() ? "nothing catches the pointer there"
                                     : "covered by " + coveredBy;
        case Outcome::NotInteractable:
            return "not interactable";
        case Outcome::Missing:
            return "no such button";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "";
}

}  // namespace engine
