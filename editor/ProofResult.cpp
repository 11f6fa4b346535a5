/*
 * Words a proof's outcome as one line, the verdict deciding which other fields are read.
 */
#include "editor/ProofResult.h"

#include "levels/ShortNumber.h"

std::string ProofResult::summary() const {
    switch (verdict) {
        case Verdict::Solvable: {
            const size_t n = route.size();
            return "solvable in " + std::to_string(n) + (n == 1 ? " shot" : " shots") + ", route " +
                   shortNumber(routeTime) + " s, suggested star time " +
                   shortNumber(suggestedStarTime) + " s";
        }
        case Verdict::NoRoute:
            return reason.empty() ? "no route found" : "no route found: " + reason;
        case Verdict::Invalid:
            return "cannot be played: " + reason;
    }
    // Reached only by a verdict outside the enum's values, so that each path returns a string.
    return "";
}
