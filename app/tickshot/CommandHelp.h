#pragma once
// The forms of the program's commands and what each does, as --help and the manual show them.

#include <string>
#include <vector>

/// One way to call a command ("tickshot prefs get KEY") and what it does.
struct CommandForm {
    const char* usage;
    const char* meaning;
};

/// The forms of `tickshot prefs` and of `tickshot levels`.
const std::vector<CommandForm>& prefsForms();
const std::vector<CommandForm>& levelsForms();

/// "usage: FORM\n       FORM\n..." for a message about bad arguments.
std::string usageLines(const std::vector<CommandForm>& forms);
/// Each form with its meaning below it (or beside it when the form is short), laid out as the
/// options of --help: forms indented by 2, meanings by 30, wrapped at 100 columns.
std::string describeForms(const std::vector<CommandForm>& forms);
/// Text wrapped at 100 columns, every line indented by `indent`; the first line starts at
/// `firstColumn` (where earlier text on that line ends, or `indent`).
std::string wrapText(const std::string& text, size_t indent, size_t firstColumn);
