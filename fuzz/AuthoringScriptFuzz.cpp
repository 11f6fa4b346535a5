// `levels author` on any script: every line ends in its result, a refusal (exit 1) or its own
// error naming the line (exit 2); never a crash or an exception, and what it says on its error
// stream holds no control character but the line breaks.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tools/AuthoringScript.h"

namespace {

/// Scripts that would play or prove for long are left out: a play-test runs up to an hour of
/// game time, and that is no fault.
bool quick(const std::string& text) {
    if (text.size() > 4096) return false;
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        if (++count > 24) return false;
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("do") && (j["do"] == "test" || j["do"] == "check"))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!quick(text)) return 0;
    namespace fs = std::filesystem;
    static const fs::path dir =
        fs::temp_directory_path() / ("fuzz-author-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string script = (dir / "script.jsonl").string();
    std::ofstream(script, std::ios::binary) << text;
    std::ostringstream out, err;
    const int status = runAuthoringScript(script, (dir / "levels.json").string(),
                                          (dir / "pictures").string(), out, err);
    if (status < 0 || status > 2) std::abort();
    for (char c : err.str())
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f) std::abort();
    return 0;
}
