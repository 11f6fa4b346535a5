/*
 * Writes a finished play as compact JSON text and reads it back. Reading goes through field(),
 * which checks presence and type; wholeNumber, hexNumber and frameList add ranges and form on top.
 * A failed check throws ReplayError, so no half-filled Replay reaches the caller. The presses are
 * written as two lists, one per phase, and merged into one order again on reading.
 */
#include "levels/Replay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// The zero padding matters because hexNumber takes exactly 16 digits: 255 becomes
// "00000000000000ff". As text the value keeps all 64 bits even in JSON readers that hold numbers
// as doubles.
std::string hex(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// For numbers, `type` stands for a class of values: number_float takes any number, so a dt written
// as 1 passes, and number_unsigned takes any integer, so -5 passes here and is left to the
// caller's range check. The returned reference points into `object`, which must outlive it.
const Json& field(const Json& object, const char* name, Json::value_t type) {
    auto it = object.find(name);
    if (it == object.end()) throw ReplayError(std::string("\"") + name + "\" is missing");
    const bool number = type == Json::value_t::number_float;
    const bool integer = type == Json::value_t::number_unsigned;
    if ((number && !it->is_number()) || (integer && !it->is_number_integer()) ||
        (!number && !integer && it->type() != type))
        throw ReplayError(std::string("\"") + name + "\" must be " +
                          (number                           ? "a number"
                           : integer                        ? "a whole number"
                           : type == Json::value_t::string  ? "a text"
                           : type == Json::value_t::boolean ? "true or false"
                           : type == Json::value_t::array   ? "a list"
                                                            : "an object") +
                          ", not " + it->dump());
    return *it;
}

int64_t wholeNumber(const Json& object, const char* name, int64_t lo, int64_t hi) {
    const Json& v = field(object, name, Json::value_t::number_unsigned);
    // A value above INT64_MAX would turn negative in get<int64_t>; held at INT64_MAX it fails the
    // upper limit, and the message still shows the number as written.
    const int64_t n =
        v.is_number_unsigned() && v.get<uint64_t>() > INT64_MAX ? INT64_MAX : v.get<int64_t>();
    if (n < lo || n > hi)
        throw ReplayError(std::string("\"") + name + "\" must be from " + std::to_string(lo) +
                          " to " + std::to_string(hi) + ", not " + v.dump());
    return n;
}

uint64_t hexNumber(const Json& object, const char* name) {
    const std::string& text =
        field(object, name, Json::value_t::string).get_ref<const std::string&>();
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
    // from_chars stops at the first character that is no hex digit, so the end test catches a sign
    // or an "0x" prefix.
    if (text.size() != 16 || ec != std::errc() || end != text.data() + text.size())
        throw ReplayError(std::string("\"random\".\"") + name +
                          "\" must be 16 hexadecimal digits, not \"" + text + "\"");
    return v;
}

std::vector<int64_t> frameList(const Json& object, const char* name, int64_t last) {
    std::vector<int64_t> frames;
    const Json& list = field(object, name, Json::value_t::array);
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& v = list[i];
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > last)
            throw ReplayError(std::string("\"") + name + "\"[" + std::to_string(i) +
                              "] must be a frame from 0 to " + std::to_string(last) + ", not " +
                              v.dump());
        // Equal frames pass: [4,4] is two presses in one frame, while [5,4] is refused.
        if (!frames.empty() && v.get<int64_t>() < frames.back())
            throw ReplayError(std::string("\"") + name + "\"[" + std::to_string(i) +
                              "] comes before the press ahead of it (frames go in order)");
        frames.push_back(v.get<int64_t>());
    }
    return frames;
}

}  // namespace

std::string Replay::toJson() const {
    Json j;
    j["format"] = kFormat;
    j["version"] = version;
    j["mode"] = mode == GameMode::Quest ? "quest" : "endless";
    // fromJson demands the fields of the mode it reads, so its two branches and the ones here must
    // change together.
    if (mode == GameMode::Quest) {
        j["level"] = level;
        j["record"] = record;
    }
    j["random"] = {{"state", hex(randomState)}, {"stream", hex(randomStream)}};
    j["dt"] = dt;
    Json taps = Json::array(), keys = Json::array();
    for (const Press& p : presses) (p.phase == Phase::Input ? taps : keys).push_back(p.frame);
    j["taps"] = std::move(taps);
    j["keys"] = std::move(keys);
    j["frames"] = frames;
    if (mode == GameMode::Quest) {
        j["solved"] = solved;
        j["star"] = star;
    } else {
        j["score"] = score;
    }
    return j.dump();
}

Replay Replay::fromJson(std::string_view text) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 5: ..."
        std::string what = e.what();
        if (size_t at = what.find("parse error"); at != std::string::npos) what = what.substr(at);
        throw ReplayError("not JSON: " + what);
    }
    if (!j.is_object()) throw ReplayError("not a replay: the file holds " + j.dump().substr(0, 40));
    Replay r;
    // Read before the other fields, so a file of another format is reported as that and not by
    // some field it lacks.
    const int64_t format = wholeNumber(j, "format", 0, INT32_MAX);
    if (format != kFormat)
        throw ReplayError("format " + std::to_string(format) + ", this game reads format " +
                          std::to_string(kFormat));
    r.version = field(j, "version", Json::value_t::string).get<std::string>();
    const std::string mode = field(j, "mode", Json::value_t::string).get<std::string>();
    if (mode == "quest") {
        r.mode = GameMode::Quest;
        r.level = static_cast<int>(wholeNumber(j, "level", 1, 1000000));
        r.record = field(j, "record", Json::value_t::string).get<std::string>();
        r.solved = field(j, "solved", Json::value_t::boolean).get<bool>();
        r.star = field(j, "star", Json::value_t::boolean).get<bool>();
    } else if (mode == "endless") {
        r.mode = GameMode::Endless;
        r.score = static_cast<int>(wholeNumber(j, "score", 0, INT32_MAX));
    } else {
        throw ReplayError("\"mode\" must be \"quest\" or \"endless\", not \"" + mode + "\"");
    }
    const Json& random = field(j, "random", Json::value_t::object);
    r.randomState = hexNumber(random, "state");
    r.randomStream = hexNumber(random, "stream");
    const double dt = field(j, "dt", Json::value_t::number_float).get<double>();
    // Tested on the double, before the narrowing to float could round the value or overflow.
    if (!(dt >= 0.0001 && dt <= 1.0))
        throw ReplayError("\"dt\" must be from 0.0001 to 1 seconds, not " + j["dt"].dump());
    r.dt = static_cast<float>(dt);
    // A play longer than a day of frames is no play anyone made.
    r.frames = wholeNumber(j, "frames", 0, 24LL * 3600 * 1000);
    // r.frames must be read by now, as it is the upper limit of both lists; a press on that very
    // frame still passes.
    for (int64_t f : frameList(j, "taps", r.frames)) r.presses.push_back({f, Phase::Input});
    for (int64_t f : frameList(j, "keys", r.frames)) r.presses.push_back({f, Phase::Update});
    // Puts the taps and keys into one order: taps [3,9] and keys [3,5] give 3 Input, 3 Update, 5
    // Update, 9 Input. Within a frame this relies on Input being declared before Update.
    std::stable_sort(r.presses.begin(), r.presses.end(), [](const Press& a, const Press& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.phase < b.phase;
    });
    return r;
}
