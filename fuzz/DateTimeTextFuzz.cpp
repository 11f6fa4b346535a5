// The stored date-time text on any bytes: a date-time whose text reads back the same, or a
// DateTimeError; never a crash or another exception.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/DateTime.h"

using Brenvik::DateTime;
using Brenvik::DateTimeError;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const DateTime t = DateTime::fromText(text);
        if (!(DateTime::fromText(t.toText()) == t)) std::abort();
        (void)t.toString();
    } catch (const DateTimeError&) {
    }
    return 0;
}
