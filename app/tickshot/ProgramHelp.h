#pragma once
// The whole of `tickshot --help`: the manual page is made from it, so the two never differ.

#include <CLI/CLI.hpp>
#include <string>

/// Lays out --help as help2man reads it: usage forms, the description with its sub-sections
/// (headless runs, input scripts, commands), the options, then environment, files and
/// examples. The options come from the parser; every other text is here.
class ProgramHelp : public CLI::Formatter {
  public:
    ProgramHelp();
    std::string make_description(const CLI::App* app) const override;
    std::string make_usage(const CLI::App* app, std::string name) const override;
    std::string make_footer(const CLI::App* app) const override;
};
