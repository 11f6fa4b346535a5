#pragma once
// Who the program is: the names the engine uses but does not choose.

#include <string>

namespace engine {

/// The program's own names, told by the program to the engine calls that need them (the
/// preference store's data folder, the font search, the window title). Stored files and the
/// user's settings rely on them, so a program keeps them from one version to the next.
struct AppIdentity {
    /// The program's name: the window title and the name of its data folder.
    std::string name;
    /// The environment variable that names the data folder outright ("" for none).
    std::string dataDirVariable;
    /// The environment variable that names a .ttf font to use first ("" for none).
    std::string fontVariable;
};

}  // namespace engine
