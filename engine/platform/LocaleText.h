#pragma once
// Numbers and letter case by the environment's locale, for the few texts that follow it.
//
// The program itself stays in the "C" locale (level files, the event stream and every other
// number keep '.'); only texts built through these functions follow LC_ALL / LC_NUMERIC /
// LC_CTYPE / LANG of the environment as it is at the call.

#include <string>

namespace engine {

class LocaleText {
  public:
    /// `value` in fixed-point with `decimals` decimals and the locale's decimal separator
    /// ("3.50", or "3,50" under a locale with a decimal comma).
    static std::string fixed(double value, int decimals);
    /// The locale's decimal separator.
    static std::string decimalSeparator();
    /// UTF-8 text with each letter in upper (lower) case by the locale's rules; bytes that are
    /// not UTF-8 stay as they are.
    static std::string upper(const std::string& text);
    static std::string lower(const std::string& text);
};

}  // namespace engine
