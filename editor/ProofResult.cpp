#include "editor/ProofResult.h"

#include <cstdio>

namespace {

std::string seconds(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

std::string ProofResult::summary() const {
    switch (verdict) {
        case Verdict::Solvable: {
            const size_t n = route.size();
            return "solvable in " + std::to_string(n) + (n == 1 ? " shot" : " shots") + ", route " +
                   seconds(routeTime) + " s, suggested star time " + seconds(suggestedStarTime) +
                   " s";
        }
        case Verdict::NoRoute:
            return reason.empty() ? "no route found" : "no route found: " + reason;
        case Verdict::Invalid:
            return "cannot be played: " + reason;
    }
    return "";
}
