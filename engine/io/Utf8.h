#pragma once
// UTF-8 encoding of code points, for the readers and text functions that build UTF-8 text.

#include <string>

namespace engine {

class Utf8 {
  public:
    /// Appends `codePoint` (at most 0x10FFFF; the caller has refused surrogates) as one to four
    /// UTF-8 bytes.
    static void append(std::string& out, unsigned codePoint);
};

}  // namespace engine
