/*
 * Builds one ordered JSON object from an event, its three fixed keys first, and converts the field
 * values recursively so that lists and records can nest.
 */
#include "EventJson.h"

namespace {

nlohmann::ordered_json valueJson(const engine::TelemetryValue& value) {
    using Kind = engine::TelemetryValue::Kind;
    switch (value.kind()) {
        case Kind::Bool:
            return value.asBool();
        case Kind::Int:
            return value.asInt();
        case Kind::Unsigned:
            return value.asUnsigned();
        case Kind::Float:
            return value.asFloat();
        case Kind::Text:
            return value.asText();
        case Kind::List: {
            // Made an array from the start, because a default JSON value is null and an empty list
            // would be written as null instead of [].
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (const engine::TelemetryValue& item : value.items())
                list.push_back(valueJson(item));
            return list;
        }
        case Kind::Record: {
            nlohmann::ordered_json record = nlohmann::ordered_json::object();
            // Names and items are matched by index, so a record needs a name for each of its
            // items.
            for (size_t i = 0; i < value.items().size(); ++i)
                record[value.names()[i]] = valueJson(value.items()[i]);
            return record;
        }
    }
    return nullptr;
}

}  // namespace

nlohmann::ordered_json eventJson(const engine::TelemetryEvent& event) {
    nlohmann::ordered_json j;
    j["frame"] = event.frame;
    j["t"] = event.time;
    j["ev"] = event.type;
    for (const engine::TelemetryField& field : event.fields) j[field.name] = valueJson(field.value);
    return j;
}
