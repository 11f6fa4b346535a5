/*
 * Keeps the help texts of the prefs and levels commands as tables of usage and meaning, and lays
 * them out as text. usageLines makes the short list for an error message, while describeForms
 * makes the full help and leaves the line breaking of each meaning to wrapText. Widths are counted
 * in bytes, so the layout relies on texts of one byte per column.
 */
#include "CommandHelp.h"

namespace {

constexpr size_t kFormIndent = 2;
// Serves as both the padding target and the wrap indent in describeForms, so the first line of a
// meaning and its continuation lines align.
constexpr size_t kMeaningIndent = 30;
constexpr size_t kWidth = 100;

}  // namespace

const std::vector<CommandForm>& prefsForms() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<CommandForm> forms = {
        {"tickshot prefs dump", "every key and value as one JSON object, keys in byte order"},
        {"tickshot prefs get KEY",
         "the value as JSON (integer, float or string); exit status 1 when the key is absent"},
        {"tickshot prefs set KEY VALUE",
         "stores an integer VALUE as an integer, another number as a float, anything else as a "
         "string"},
        {"tickshot prefs set --string KEY VALUE",
         "stores VALUE as a string, whatever it looks like"},
        {"tickshot prefs delete KEY", "removes the key (nothing when it is absent)"},
    };
    return forms;
}

const std::vector<CommandForm>& levelsForms() {
    // Neighbouring literals join into one string, so each piece needs its own space at the join.
    // The comma between usage and meaning matters too: without it both merge into usage and
    // meaning is left null.
    static const std::vector<CommandForm> forms = {
        {"tickshot levels check FILE [--json] [--seed N] [--max-seconds S]",
         "reads every record of the level file, proves every level with the route solver "
         "(bounces off standing walls included), fails near copies (mirror images too), and "
         "prints one line per level (or one JSON document, with each level's needsBounce and "
         "the star time the average player model suggests); exit status 1 names every level "
         "that fails"},
        {"tickshot levels design --out FILE [--count N] [--seed N] [--threads N] [--pictures DIR]",
         "makes N levels (150 unless set) of growing difficulty, each proven, played by the "
         "human model and timed from its plays, and writes them as a level file; with "
         "--pictures also their pictures"},
        {"tickshot levels measure FILE [--plays N] [--first-seed N] [--threads N] [--json]",
         "plays every level N times (24 unless set) with the novice, average and expert player "
         "models, and a blind shooter once walls rise, on seeds from --first-seed (1001 unless "
         "set), and prints each level's and each band of ten's solved share and star share of "
         "the solved plays"},
        {"tickshot levels pictures FILE [--out DIR] [--level N] [--width W] [--height H]",
         "draws the field of each level (or level N) at its start, as the level store pictures "
         "it, into DIR/N.png, 213 x 378 pixels unless set; DIR is the project's level picture "
         "folder unless set"},
        {"tickshot levels share N [--levels FILE]",
         "prints the share code of level N of the level file (the packaged one unless set): "
         "the record compressed, in URL-safe base64, with a version and a check value; "
         "`tickshot play CODE` plays it, and the browser build opens it as #level=CODE"},
        {"tickshot levels author SCRIPT [--levels FILE] [--pictures DIR]",
         "runs the level editor's commands, one JSON object a line ({\"do\": \"place\", ...}), "
         "and prints one JSON result a line; exit status 1 at a refused or failed command, 2 at "
         "a line that cannot be run"},
    };
    return forms;
}

std::string usageLines(const std::vector<CommandForm>& forms) {
    std::string s;
    // The seven spaces match the width of "usage: ", so later forms line up under the first. An
    // empty list gives an empty string.
    for (const CommandForm& form : forms)
        s += std::string(s.empty() ? "usage: " : "       ") + form.usage + "\n";
    return s;
}

std::string wrapText(const std::string& text, size_t indent, size_t firstColumn) {
    std::string out;
    size_t column = firstColumn;
    // While this is set, the next word goes down without a space or a wrap before it. A word too
    // long for any line therefore gets a line of its own and runs past the width, with no blank
    // line added.
    bool lineStart = true;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const size_t length = end - start;
        // The 1 is the space before the word, and a line may fill all 100 columns: at column 93 a
        // word of 6 ends at 100 and stays, one of 7 would end at 101 and wraps.
        if (!lineStart && column + 1 + length > kWidth) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineStart = true;
        }
        if (!lineStart) {
            out += ' ';
            ++column;
        }
        out.append(text, start, length);
        column += length;
        lineStart = false;
        // Steps over the space; after the last word this passes the end of the text and stops the
        // loop. Two spaces in a row yield an empty word, so both are kept within a line.
        start = end + 1;
    }
    return out + "\n";
}

std::string describeForms(const std::vector<CommandForm>& forms) {
    std::string s;
    for (const CommandForm& form : forms) {
        std::string line = std::string(kFormIndent, ' ') + form.usage;
        // The 2 keeps a gap of at least two spaces before the meaning. "tickshot prefs dump" takes
        // 21 columns with its indent and gets 9 spaces; "tickshot prefs set KEY VALUE" takes 30,
        // so its meaning moves to the next line.
        if (line.size() + 2 <= kMeaningIndent) {
            s += line + std::string(kMeaningIndent - line.size(), ' ');
        } else {
            s += line + "\n" + std::string(kMeaningIndent, ' ');
        }
        // Both branches leave the text at column 30, hence the same value for indent and first
        // column. wrapText also adds the newline that ends the entry.
        s += wrapText(form.meaning, kMeaningIndent, kMeaningIndent);
    }
    return s;
}
