/*
 * Builds a shot list from telemetry: a "shot" event appends an entry, and later "bounce" and "hit"
 * events fill in the newest one. The events carry no shot number, so they must arrive in stream
 * order. "clock" events fill a map of position and scale by id, which later shots and hits look up
 * next to the live scene.
 */
#include "RouteTracker.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "gameplay/BulletController.h"
#include "gameplay/ClockController.h"

namespace {

// Compares the name with the text of each enum value from 0 to WALL, so it relies on those values
// being contiguous. An unmatched or empty name gives NORMAL.
ClockType clockTypeNamed(const std::string& name) {
    for (int i = 0; i <= static_cast<int>(ClockType::WALL); ++i)
        if (name == ::toString(static_cast<ClockType>(i))) return static_cast<ClockType>(i);
    return ClockType::NORMAL;
}

// The event's fields as the game emits them (a field it does not carry reads as 0 or "").
float number(const engine::TelemetryEvent& event, std::string_view name) {
    const engine::TelemetryValue* v = event.field(name);
    return v ? static_cast<float>(v->asNumber()) : 0.0f;
}

uint64_t idOf(const engine::TelemetryEvent& event, std::string_view name) {
    const engine::TelemetryValue* v = event.field(name);
    return v ? v->asCount() : 0;
}

std::string textOf(const engine::TelemetryEvent& event, std::string_view name) {
    const engine::TelemetryValue* v = event.field(name);
    // The kind is checked first, so a field holding something other than text also reads as empty.
    return v && v->kind() == engine::TelemetryValue::Kind::Text ? v->asText() : std::string();
}

// A linear search of the scene by id; null when no clock there has it, so callers set a fallback
// position first.
ClockController* standing(engine::Runtime& runtime, uint64_t id) {
    for (ClockController* c : runtime.scene().findAll<ClockController>())
        if (c->clockId() == id) return c;
    return nullptr;
}

}  // namespace

void RouteTracker::onEvent(const engine::Telemetry::Event& event) {
    const std::string& ev = event.type;
    if (ev != "clock" && ev != "shot" && ev != "bounce" && ev != "hit") return;
    if (ev == "clock") {
        clocks_[idOf(event, "id")] = {{number(event, "x"), number(event, "y")},
                                      number(event, "scale")};
    } else if (ev == "shot") {
        Shot shot;
        shot.t = event.time;
        shot.tip = {number(event, "x"), number(event, "y")};
        shot.from = shot.tip;
        const uint64_t id = idOf(event, "clock");
        // The start point is settled in rising order of preference: the tip, the position from the
        // "clock" event, then the live clock, which alone supplies the arrow speed. Without a live
        // clock the speed stays 0.
        if (auto it = clocks_.find(id); it != clocks_.end()) shot.from = it->second.position;
        if (ClockController* c = standing(runtime_, id)) {
            shot.from = c->object().position().xy();
            shot.arrowSpeed = c->arrowRotatingSpeed;
        }
        // Once a shot has its hit, later bounces and hits are ignored until the next "shot" event.
        shots_.push_back(shot);
    } else if (ev == "bounce" && !shots_.empty() && !shots_.back().hit) {
        Shot& shot = shots_.back();
        ++shot.bounces;
        if (BulletController* bullet = runtime_.scene().find<BulletController>())
            shot.bouncePoints.push_back(bullet->object().position().xy());
    } else if (ev == "hit" && !shots_.empty() && !shots_.back().hit) {
        Shot& shot = shots_.back();
        shot.hit = true;
        shot.hitT = event.time;
        lastHit_ = shot.hitT;
        shot.type = clockTypeNamed(textOf(event, "type"));
        const uint64_t id = idOf(event, "clock");
        shot.to = shot.tip;
        if (ClockController* c = standing(runtime_, id)) shot.to = c->object().position().xy();
        // Here the recorded creation position overrides the live one, the reverse of the order
        // used for the firing clock.
        if (auto it = clocks_.find(id); it != clocks_.end()) {
            shot.to = it->second.position;
            shot.targetScale = it->second.scale;
        }
    }
}
