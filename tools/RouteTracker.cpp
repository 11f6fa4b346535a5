#include "RouteTracker.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "gameplay/BulletController.h"
#include "gameplay/ClockController.h"
#include "session/EventJson.h"

namespace {

ClockType clockTypeNamed(const std::string& name) {
    for (int i = 0; i <= static_cast<int>(ClockType::WALL); ++i)
        if (name == ::toString(static_cast<ClockType>(i))) return static_cast<ClockType>(i);
    return ClockType::NORMAL;
}

ClockController* standing(engine::Runtime& runtime, uint64_t id) {
    for (ClockController* c : runtime.scene().findAll<ClockController>())
        if (c->clockId() == id) return c;
    return nullptr;
}

}  // namespace

void RouteTracker::onEvent(const engine::Telemetry::Event& event) {
    const std::string& ev = event.type;
    if (ev != "clock" && ev != "shot" && ev != "bounce" && ev != "hit") return;
    const nlohmann::ordered_json e = eventJson(event);
    if (ev == "clock") {
        clocks_[e["id"].get<uint64_t>()] = {{e["x"].get<float>(), e["y"].get<float>()},
                                            e["scale"].get<float>()};
    } else if (ev == "shot") {
        Shot shot;
        shot.t = e["t"].get<double>();
        shot.tip = {e["x"].get<float>(), e["y"].get<float>()};
        shot.from = shot.tip;
        const uint64_t id = e["clock"].get<uint64_t>();
        if (auto it = clocks_.find(id); it != clocks_.end()) shot.from = it->second.position;
        if (ClockController* c = standing(runtime_, id)) {
            shot.from = c->object().position().xy();
            shot.arrowSpeed = c->arrowRotatingSpeed;
        }
        shots_.push_back(shot);
    } else if (ev == "bounce" && !shots_.empty() && !shots_.back().hit) {
        Shot& shot = shots_.back();
        ++shot.bounces;
        if (BulletController* bullet = runtime_.scene().find<BulletController>())
            shot.bouncePoints.push_back(bullet->object().position().xy());
    } else if (ev == "hit" && !shots_.empty() && !shots_.back().hit) {
        Shot& shot = shots_.back();
        shot.hit = true;
        shot.hitT = e["t"].get<double>();
        lastHit_ = shot.hitT;
        shot.type = clockTypeNamed(e["type"].get_ref<const std::string&>());
        const uint64_t id = e["clock"].get<uint64_t>();
        shot.to = shot.tip;
        if (ClockController* c = standing(runtime_, id)) shot.to = c->object().position().xy();
        if (auto it = clocks_.find(id); it != clocks_.end()) {
            shot.to = it->second.position;
            shot.targetScale = it->second.scale;
        }
    }
}
