/*
 * Keeps one AppInfo registered across scene loads and fills its fields from a JSON file of build
 * values. readValuesFile finds and reads the file, readValues parses it and field maps each
 * entry's name to a member; problems come back as text instead of being thrown. Values must be
 * read before the start step, because onStart joins the ids to the links only once.
 */
#include "support/AppInfo.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/io/Resources.h"
#include "engine/platform/Log.h"

engine::Ref<AppInfo> AppInfo::instance_;

void AppInfo::onCreate() {
    if (instance_ && instance_.get() != this) {
        // The duplicate's own object goes here, so nothing of this component may be touched
        // afterwards.
        scene().destroyImmediate(object());
        return;
    }
    instance_ = this;
    object().keepAcrossLoads();
}

void AppInfo::onStart() {
    APPSTORE_LINK += APPSTORE_ID;
    PLAYSTORE_LINK += BUNDLE_ID;
    APPSTORE_SHARE_LINK += APPSTORE_ID;
    PLAYSTORE_SHARE_LINK += BUNDLE_ID;
    FACEBOOK_LINK += FACEBOOK_ID;
    TWITTER_LINK += TWITTER_NAME;
}

void AppInfo::onDestroy() {
    // A duplicate being destroyed must not unregister the first instance.
    if (instance_.get() == this) instance_.reset();
}

// Only the first character is tested, so a placeholder without its closing bracket counts as unset
// too. A composed link starts with its prefix and reads as set even around a placeholder id: test
// the id instead.
bool AppInfo::isSet(const std::string& value) { return !value.empty() && value.front() != '['; }

std::string* AppInfo::field(const std::string& name) {
    struct Entry {
        const char* name;
        std::string AppInfo::*member;
    };
    // Member pointers let one table serve whichever instance asks. A field left out of it is
    // reported as an unknown entry.
    static const Entry kFields[] = {
        {"APP_NAME", &AppInfo::APP_NAME},
        {"APPSTORE_ID", &AppInfo::APPSTORE_ID},
        {"BUNDLE_ID", &AppInfo::BUNDLE_ID},
        {"APPSTORE_LINK", &AppInfo::APPSTORE_LINK},
        {"PLAYSTORE_LINK", &AppInfo::PLAYSTORE_LINK},
        {"APPSTORE_SHARE_LINK", &AppInfo::APPSTORE_SHARE_LINK},
        {"PLAYSTORE_SHARE_LINK", &AppInfo::PLAYSTORE_SHARE_LINK},
        {"APPSTORE_HOMEPAGE", &AppInfo::APPSTORE_HOMEPAGE},
        {"PLAYSTORE_HOMEPAGE", &AppInfo::PLAYSTORE_HOMEPAGE},
        {"FACEBOOK_ID", &AppInfo::FACEBOOK_ID},
        {"TWITTER_NAME", &AppInfo::TWITTER_NAME},
        {"SUPPORT_EMAIL", &AppInfo::SUPPORT_EMAIL},
        {"FACEBOOK_LINK", &AppInfo::FACEBOOK_LINK},
        {"TWITTER_LINK", &AppInfo::TWITTER_LINK},
    };
    for (const Entry& e : kFields)
        if (name == e.name) return &(this->*e.member);
    return nullptr;
}

std::string AppInfo::readValues(const std::string& json, const std::string& where) {
    // The parser stops at a NUL byte: what follows it would go unread.
    if (size_t nul = json.find('\0'); nul != std::string::npos)
        return "APPINFO: " + where + ": line " +
               std::to_string(
                   1 + std::count(json.begin(), json.begin() + static_cast<long>(nul), '\n')) +
               " (byte " + std::to_string(nul) + "): a NUL byte; the built-in values stay\n";
    nlohmann::json values;
    try {
        values = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& e) {
        const size_t at = std::min(e.byte > 0 ? e.byte - 1 : 0, json.size());
        const auto line = 1 + std::count(json.begin(), json.begin() + static_cast<long>(at), '\n');
        return "APPINFO: " + where + ": line " + std::to_string(line) + " (byte " +
               std::to_string(e.byte) + "): not JSON; the built-in values stay\n";
    } catch (const nlohmann::json::exception& e) {
        // A number JSON cannot hold (1e400) is the parser's range error, not a parse error.
        std::string what = e.what();
        // Cuts the library's bracketed exception tag off the front and keeps the readable message.
        if (size_t bracket = what.find("] "); bracket != std::string::npos)
            what.erase(0, bracket + 2);
        return "APPINFO: " + where + ": " + what + "; the built-in values stay\n";
    }
    if (!values.is_object())
        return "APPINFO: " + where + ": not an object of strings; the built-in values stay\n";
    std::string problems;
    // Each entry is judged alone, so a bad one does not stop those after it.
    for (auto it = values.begin(); it != values.end(); ++it) {
        std::string* target = field(it.key());
        if (!target) {
            // A name from the file may hold a line break: escaped, each problem stays one line.
            problems += "APPINFO: " + where + ": unknown entry '" +
                        engine::Log::escapeControls(it.key()) + "' left out\n";
        } else if (!it.value().is_string()) {
            problems += "APPINFO: " + where + ": entry '" + it.key() +
                        "' is not a string; its built-in value stays\n";
        } else {
            *target = it.value().get<std::string>();
        }
    }
    return problems;
}

std::string AppInfo::readValuesFile(const engine::Resources& resources) {
    const std::string path = resources.path(VALUES_PATH);
    // Having no file is a normal case, not a problem to report; a file that exists but cannot be
    // read is reported below.
    if (!std::filesystem::exists(path)) return "";
    try {
        return readValues(engine::Resources::readText(path), path);
    } catch (const engine::FileError& e) {
        return std::string("APPINFO: ") + e.what() + "; the built-in values stay\n";
    }
}
