#pragma once
// Files of the project root and its resources; every error names the path.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

/// A file that cannot be read or written; the message starts with its path.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The files of one program: the project root holds its asset folder (the program names it, as
/// "Games/Mine"), and the resources are the files under "<asset folder>/Resources/", named
/// without their extension ("LevelsData").
class Resources {
  public:
    Resources(std::string projectRoot, std::string assetFolder);
    /// The root: the working directory if it holds `assetFolder`, else the nearest folder above
    /// the program (programPath, or the running executable when empty) that holds it. Throws
    /// FileError when none does.
    static std::string findProjectRoot(const std::string& assetFolder,
                                       const std::string& programPath = "");

    const std::string& root() const { return root_; }
    /// root + "/" + relative; an absolute path is returned as it is.
    std::string path(const std::string& relative) const;
    /// The asset folder, relative to the root.
    const std::string& assetFolder() const { return assetFolder_; }
    /// The path of a file under the resource folder ("sounds/button.wav").
    std::string resourcePath(const std::string& relative) const;

    /// Text of the resource with this name (any extension; "loops/intro" looks in a subfolder;
    /// of several matches the first by name wins); throws FileError when absent.
    std::string loadText(const std::string& name) const;
    bool hasResource(const std::string& name) const;
    /// Paths of the files in a resource folder ("loops"), sorted by name; hidden files and
    /// subfolders are left out. Throws FileError when the folder cannot be listed.
    std::vector<std::string> listFolder(const std::string& folder) const;

    /// Whole-file text; a UTF-8 byte-order mark is dropped. Throws FileError.
    static std::string readText(const std::string& path);
    /// The whole file's bytes as they are on disk. Throws FileError.
    static std::string readBytes(const std::string& path);
    /// Replaces the file atomically: temporary file in the same folder, flush, fsync, rename,
    /// fsync of the folder. A crash leaves the old file or the new one, never a part, and a
    /// failure leaves no temporary file; the temporaries of writers killed before their rename
    /// are removed by the next rewrite. Keeps the permissions of the file replaced.
    /// Throws FileError naming the path and the reason.
    static void writeAtomic(const std::string& path, const std::string& bytes);
    /// Writes bytes, replacing the file (atomically). Throws FileError.
    static void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

  private:
    std::string root_;
    std::string assetFolder_;
};

}  // namespace engine
