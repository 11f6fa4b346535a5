/*
 * Formats numbers and changes letter case by the locale the environment names, without touching
 * the program's global locale. The public functions hand a callback to one shared
 * EnvironmentLocale, which refreshes its cached locale_t and passes it to the *_l calls. Case
 * conversion decodes UTF-8 to code points, maps them one at a time and encodes them again.
 */
#include "engine/platform/LocaleText.h"

#include <langinfo.h>
#include <locale.h>
#include <wctype.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/io/Utf8.h"

namespace engine {

namespace {

/// The environment's locale, made again only when the variables that choose it change.
class EnvironmentLocale {
  public:
    ~EnvironmentLocale() {
        if (locale_) freelocale(locale_);
    }

    /// Runs `use` with the current locale (the "C" locale when the environment names one that
    /// is not installed), under a lock.
    template <class F>
    auto with(F use) {
        // Held until `use` returns, since another thread could otherwise free locale_ in the
        // middle of a call. The mutex is not recursive, so `use` must not come back here.
        std::lock_guard<std::mutex> lock(mutex_);
        std::string key;
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_CTYPE", "LANG", "LOCPATH"}) {
            const char* v = std::getenv(name);
            key += v ? v : "";
            // The separator keeps a value that moves from one variable to the next from giving the
            // same key.
            key += '\n';
        }
        if (!locale_ || key != key_) {
            if (locale_) freelocale(locale_);
            locale_ = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(0));
            // The fallback is cached under the same key, so a missing locale is not looked up
            // again until a variable changes.
            if (!locale_) locale_ = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
            key_ = key;
        }
        return use(locale_);
    }

  private:
    std::mutex mutex_;
    std::string key_;
    locale_t locale_ = static_cast<locale_t>(0);
};

EnvironmentLocale& environment() {
    static EnvironmentLocale env;
    return env;
}

/// Decodes one UTF-8 sequence at `i`; false (and i unchanged) when it is not valid.
bool decode(const std::string& s, size_t& i, wchar_t& out) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t extra;
    unsigned cp;
    if (c < 0x80) {
        extra = 0;
        cp = c;
    } else if ((c >> 5) == 0x6) {
        extra = 1;
        cp = c & 0x1Fu;
    } else if ((c >> 4) == 0xE) {
        extra = 2;
        cp = c & 0x0Fu;
    } else if ((c >> 3) == 0x1E) {
        extra = 3;
        cp = c & 0x07u;
    } else {
        return false;
    }
    // The last byte needed is at i + extra: a three-byte sequence at 0 needs index 2, so a text of
    // size 2 fails here.
    if (extra > 0 && i + extra >= s.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return false;
        // Each continuation byte adds six bits: E2 82 AC gives 2, then 130, then 8364 (U+20AC).
        cp = (cp << 6) | (cc & 0x3Fu);
    }
    i += extra + 1;
    out = static_cast<wchar_t>(cp);
    return true;
}

std::string convertCase(const std::string& text, bool toUpper) {
    return environment().with([&](locale_t loc) {
        std::string out;
        out.reserve(text.size());
        size_t i = 0;
        while (i < text.size()) {
            wchar_t wc;
            if (!decode(text, i, wc)) {
                // Copies one byte and tries again at the next, so a bad byte does not swallow the
                // valid text after it.
                out += text[i++];
                continue;
            }
            // Maps one character to one character, so a letter whose capital form is two letters
            // cannot grow.
            wint_t mapped = toUpper ? towupper_l(static_cast<wint_t>(wc), loc)
                                    : towlower_l(static_cast<wint_t>(wc), loc);
            Utf8::append(out, static_cast<unsigned>(mapped));
        }
        return out;
    });
}

}  // namespace

std::string LocaleText::decimalSeparator() {
    return environment().with([](locale_t loc) {
        const char* radix = nl_langinfo_l(RADIXCHAR, loc);
        return std::string(radix && *radix ? radix : ".");
    });
}

std::string LocaleText::fixed(double value, int decimals) {
    char buffer[64];
    // The program's own locale is "C": the point is always '.' here.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    size_t point = text.find('.');
    // With no decimals, or for infinity and NaN, there is no point to replace. The separator may
    // be longer than one byte.
    if (point != std::string::npos) text.replace(point, 1, decimalSeparator());
    return text;
}

std::string LocaleText::upper(const std::string& text) { return convertCase(text, true); }
std::string LocaleText::lower(const std::string& text) { return convertCase(text, false); }

}  // namespace engine
