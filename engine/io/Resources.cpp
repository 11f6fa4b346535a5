#include "engine/io/Resources.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Takes the error number as an argument so that callers can save errno before a close or unlink
// overwrites it.
[[noreturn]] void throwErrno(const std::string& path, const std::string& what, int error) {
    throw FileError(path + ": " + what + ": " + std::strerror(error));
}

bool holdsAssets(const fs::path& dir, const std::string& assetFolder) {
    std::error_code ec;
    return fs::is_directory(dir / assetFolder, ec);
}

/// A name no other writer picks: pid, a counter and random bits; hidden so folder listings
/// skip it while it exists.
std::string tempPathFor(const fs::path& target) {
    // The counter separates threads of one process, which share a pid; the generator is per thread
    // because mt19937 has no locking of its own.
    static std::atomic<unsigned> counter{0};
    static thread_local std::mt19937 bits{std::random_device{}()};
    std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(getpid()) + "-" +
                       std::to_string(counter.fetch_add(1)) + "-" + std::to_string(bits());
    // Same folder as the target, because rename cannot cross file systems.
    return (target.parent_path() / name).string();
}

// Makes the rename itself durable: the new directory entry belongs to the folder, not to the file
// already synced. An error here comes after the new content is in place, hence "replaced, but".
void syncFolder(const std::string& path, const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throwErrno(path, "replaced, but cannot open its folder to sync", errno);
    int rc = fsync(fd);
    int error = errno;
    close(fd);
    // Some file systems cannot sync a folder (EINVAL); the rename is as durable as they allow.
    if (rc != 0 && error != EINVAL) throwErrno(path, "replaced, but cannot sync its folder", error);
}

/// Temporaries of this kind of file left by a writer that was killed before its rename (a
/// picture's "12.png" also clears those of "7.png": one kind is one extension): their name
/// carries the writer's pid, so one whose process is gone is removed. A live writer's, and one
/// of this process, is left alone.
void removeStaleTemporaries(const fs::path& target) {
    const std::string kind =
        target.has_extension() ? target.extension().string() : target.filename().string();
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const size_t mark = name.rfind(".tmp-");
        if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 1) continue;
        const fs::path of(name.substr(1, mark - 1));
        const std::string itsKind =
            target.has_extension() ? of.extension().string() : of.filename().string();
        if (itsKind != kind) continue;
        char* rest = nullptr;
        long pid = std::strtol(name.c_str() + mark + 5, &rest, 10);
        if (pid <= 0 || rest == nullptr || *rest != '-' || pid == getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code removeEc;
        fs::remove(it->path(), removeEc);
    }
}

/// The file a path names once its symbolic links are followed: a rewrite replaces the target,
/// as an append would write to it, never the link itself. A dangling link names the file to
/// create.
fs::path followLinks(const std::string& path) {
    fs::path at(path);
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec))) return at;
        fs::path to = fs::read_symlink(at, ec);
        if (ec) throw FileError(path + ": cannot follow the link: " + ec.message());
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    throwErrno(path, "cannot follow the link", ELOOP);
}

void writeFileAtomic(const std::string& path, const void* data, size_t size) {
    const fs::path target = followLinks(path);
    if (target.filename().empty()) throw FileError(path + ": cannot write: not a file name");
    // A file that is not writable is refused, as an append to it is; a rename alone would
    // replace it whatever its permissions.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)
        throwErrno(path, "cannot write", errno);
    removeStaleTemporaries(target);
    const std::string real = target.string();

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = tempPathFor(target);
        // 0666 under the umask, as a plain create would give; mkstemp would force 0600.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) throwErrno(path, "cannot create temporary file", errno);
    }
    if (fd < 0) throwErrno(path, "cannot create temporary file", EEXIST);

    // A rewrite keeps the permissions of the file it replaces.
    struct stat old;
    if (stat(real.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);

    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        int error = errno;
        close(fd);
        unlink(temp.c_str());
        throwErrno(path, "cannot write temporary file", error);
    }
    auto failWith = [&](const char* what, int error) {
        std::fclose(file);
        unlink(temp.c_str());
        throwErrno(path, what, error);
    };
    if (size > 0 && std::fwrite(data, 1, size, file) != size) failWith("cannot write", errno);
    if (std::fflush(file) != 0) failWith("cannot write", errno);
    if (fsync(fileno(file)) != 0) failWith("cannot sync", errno);
    if (std::fclose(file) != 0) {
        int error = errno;
        unlink(temp.c_str());
        throwErrno(path, "cannot close", error);
    }
    if (std::rename(temp.c_str(), real.c_str()) != 0) {
        int error = errno;
        unlink(temp.c_str());
        throwErrno(path, "cannot replace", error);
    }
    syncFolder(path, target.parent_path());
}

/// The files of a folder (no subfolders, no hidden files), sorted by name.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code typeEc;
        if (it->is_regular_file(typeEc)) files.push_back(it->path());
    }
    // Checked after the loop because a failed open and a failed increment both end it; without
    // this a partial listing would pass as complete.
    if (ec) throw FileError(folder.string() + ": cannot list folder: " + ec.message());
    // Directory order is unspecified; sorting makes loadText pick the same file each time when
    // several share a stem.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    return files;
}

/// The resource folder holding a name ("loops/intro" -> .../Resources/loops).
fs::path folderOf(const Resources& resources, const fs::path& name) {
    fs::path folder(resources.resourcePath(""));
    if (name.has_parent_path()) folder /= name.parent_path();
    return folder;
}

}  // namespace

Resources::Resources(std::string projectRoot, std::string assetFolder)
    : root_(std::move(projectRoot)), assetFolder_(std::move(assetFolder)) {}

std::string Resources::path(const std::string& relative) const {
    if (root_.empty() || (!relative.empty() && relative[0] == '/')) return relative;
    return root_ + "/" + relative;
}

// With root "/p" and asset folder "Games/Mine", "a.wav" becomes "/p/Games/Mine/Resources/a.wav";
// with no asset folder it is "/p/Resources/a.wav".
std::string Resources::resourcePath(const std::string& relative) const {
    return path((assetFolder_.empty() ? std::string() : assetFolder_ + "/") + "Resources/" +
                relative);
}

std::string Resources::findProjectRoot(const std::string& assetFolder,
                                       const std::string& programPath) {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (!ec && holdsAssets(cwd, assetFolder)) return cwd.string();

    fs::path program = programPath.empty() ? fs::read_symlink("/proc/self/exe", ec)
                                           : fs::absolute(programPath, ec);
    if (!ec && !program.empty()) {
        for (fs::path dir = program.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (holdsAssets(dir, assetFolder)) return dir.string();
            // The parent of "/" is "/" again, so without this break the climb would never end.
            if (dir == dir.root_path()) break;
        }
    }
    throw FileError(std::string("no project root: neither the working folder ") + cwd.string() +
                    " nor a folder above " +
                    (program.empty() ? std::string("the program") : program.string()) + " holds " +
                    assetFolder);
}

std::string Resources::loadText(const std::string& name) const {
    fs::path rel(name);
    fs::path folder = folderOf(*this, rel);
    std::error_code ec;
    if (fs::is_directory(folder, ec)) {
        for (const fs::path& file : filesIn(folder)) {
            // stem() drops just the last extension: "intro.v2" matches "intro.v2.wav", while
            // "intro" does not.
            if (file.stem() == rel.filename()) return readText(file.string());
        }
    }
    throw FileError(folder.string() + ": no resource named '" + name + "'");
}

bool Resources::hasResource(const std::string& name) const {
    fs::path rel(name);
    fs::path folder = folderOf(*this, rel);
    std::error_code ec;
    if (rel.filename().empty() || !fs::is_directory(folder, ec)) return false;
    for (const fs::path& file : filesIn(folder)) {
        if (file.stem() == rel.filename()) return true;
    }
    return false;
}

std::vector<std::string> Resources::listFolder(const std::string& folder) const {
    std::vector<std::string> paths;
    for (const fs::path& file : filesIn(fs::path(resourcePath(folder)))) {
        paths.push_back(file.string());
    }
    return paths;
}

std::string Resources::readText(const std::string& path) {
    std::string text = readBytes(path);
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

std::string Resources::readBytes(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throwErrno(path, "cannot read", errno);
    // Read in one go into a string of the file's exact size (a level file may be many
    // megabytes); only a file that grew meanwhile reads on past that size.
    std::string text;
    struct stat st {};
    if (::fstat(::fileno(file), &st) == 0 && st.st_size > 0)
        text.resize(static_cast<size_t>(st.st_size));
    size_t used = std::fread(text.data(), 1, text.size(), file);
    // A full read may mean the file grew, so reading goes on to its end. A file that reports size
    // 0 also comes this way and is read wholly by the loop.
    if (used == text.size()) {
        char more[65536];
        for (size_t got; (got = std::fread(more, 1, sizeof more, file)) > 0;)
            text.append(more, got);
        used = text.size();
    }
    // Cuts off the unused zero bytes when the file turned out shorter than fstat said.
    text.resize(used);
    int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error != 0) throwErrno(path, "cannot read", error);
    return text;
}

void Resources::writeAtomic(const std::string& path, const std::string& bytes) {
    writeFileAtomic(path, bytes.data(), bytes.size());
}

void Resources::writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    writeFileAtomic(path, bytes.data(), bytes.size());
}

}  // namespace engine
