/*
 * Reads, writes, lists, copies, moves and deletes files and folders, reporting failures mostly as
 * filesystem_error. Whole-file reads and writes go through ReadBytes and WriteBytes, and the text
 * and byte methods only convert around them. Recursive listing and copying handle a folder's files
 * before its subfolders and carry one PathGuard through the whole run to stop at link cycles. The
 * two existence checks answer false on an error instead of throwing.
 */
#include "host/util/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "host/util/Utf8Text.h"
#include "platform/core/AtomicFile.h"

namespace Corvina {

namespace fs = std::filesystem;

namespace {
// Takes the error number as an argument because later calls, such as close, may overwrite errno.
[[noreturn]] void Fail(const std::string& op, const fs::path& p, int err) {
    throw fs::filesystem_error(op, p, std::error_code(err, std::generic_category()));
}
[[noreturn]] void Fail(const std::string& op, const fs::path& p1, const fs::path& p2, int err) {
    throw fs::filesystem_error(op, p1, p2, std::error_code(err, std::generic_category()));
}

std::string ReadBytes(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("cannot open file", path, errno);
    // Opening a folder for reading succeeds, so it is detected here and reported like other open
    // failures.
    struct stat st{};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        Fail("cannot open file", path, EISDIR);
    }
    std::string out;
    char buf[64 * 1024];
    for (;;) {
        // A read may return less than a full buffer, so only 0 means the end. A file of 100000
        // bytes needs at least two reads with data and a last one that returns 0.
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the read before it got data; trying again loses nothing.
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            Fail("cannot read file", path, e);
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

void WriteBytes(const std::string& path, std::string_view data) {
    // Replaced as a whole, so a crash never leaves half a file.
    if (!engine::WriteFileAtomic(path, data)) Fail("cannot write file", path, errno);
}

std::string Join(const std::string& dir, const std::string& name) {
    // An empty dir gives the bare name, not a path from the root: "" and "b" give "b", while "a"
    // and "b", or "a/" and "b", give "a/b".
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// Directory entries in listing order: files (wantDirs false) or folders.
std::vector<std::string> List(const std::string& path, bool wantDirs) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path)) {
        std::error_code ec;
        // Links are followed, so a link to a folder counts as a folder. A broken link, or an entry
        // whose type cannot be read, gives false and is listed as a file.
        const bool dir = e.is_directory(ec);
        if (dir == wantDirs) out.push_back(Join(path, e.path().filename().string()));
    }
    return out;
}

// Folders on the current recursion path, by device and inode: a symbolic link
// back to one of them would recurse for ever.
struct PathGuard {
    std::set<std::pair<dev_t, ino_t>> active;
    std::pair<dev_t, ino_t> Enter(const std::string& dir) {
        struct stat st{};
        if (::stat(dir.c_str(), &st) != 0) Fail("cannot read directory", dir, errno);
        auto key = std::make_pair(st.st_dev, st.st_ino);
        // The insert fails only if this folder is already being visited further up the recursion.
        if (!active.insert(key).second) Fail("directory cycle", dir, ELOOP);
        return key;
    }
};

void CollectFiles(const std::string& dir, std::vector<std::string>& out, PathGuard& guard) {
    auto key = guard.Enter(dir);
    for (auto& f : List(dir, false)) out.push_back(f);
    for (auto& d : List(dir, true)) CollectFiles(d, out, guard);
    // Removed on the way out, so a folder reached again through a separate branch is not mistaken
    // for a cycle.
    guard.active.erase(key);
}

void CopyTree(const std::string& src, const std::string& dst, PathGuard& guard) {
    auto key = guard.Enter(src);
    // Done before any copying, so empty source folders also appear in the destination.
    fs::create_directories(dst);
    for (const auto& e : fs::directory_iterator(src)) {
        std::error_code ec;
        const std::string name = e.path().filename().string();
        if (e.is_directory(ec)) continue;
        // Files of the same name are replaced; others already in dst stay, so the copy merges into
        // an existing folder.
        fs::copy_file(e.path(), Join(dst, name), fs::copy_options::overwrite_existing);
    }
    for (const auto& d : List(src, true)) CopyTree(d, Join(dst, fs::path(d).filename().string()), guard);
    guard.active.erase(key);
}
}  // namespace

// Only text is decoded; the byte reads below return the content unchanged.
std::string FileUtil::ReadAllText(const std::string& path) { return utf8::DecodeFileText(ReadBytes(path)); }

std::vector<uint8_t> FileUtil::ReadAllBytes(const std::string& path) {
    std::string s = ReadBytes(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::string FileUtil::ReadAllBytesString(const std::string& path) { return ReadBytes(path); }

void FileUtil::WriteAllText(const std::string& path, const std::string& text) { WriteBytes(path, text); }

void FileUtil::WriteAllBytes(const std::string& path, const std::vector<uint8_t>& data) {
    WriteBytes(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

bool FileUtil::IsFileExist(const std::string& path) {
    std::error_code ec;
    auto st = fs::status(path, ec);
    // Any existing entry that is not a folder counts. Links are followed, so a broken link gives
    // false.
    return !ec && fs::exists(st) && !fs::is_directory(st);
}

bool FileUtil::isDirectoryExist(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Creates missing parents too and accepts a folder that already exists.
void FileUtil::CreateDirectory(const std::string& dirPath) { fs::create_directories(dirPath); }

void FileUtil::DeleteFile(const std::string& path) {
    std::error_code ec;
    // Looks at the link, not its target, so a broken link can be deleted and a link to a folder is
    // removed without touching the folder. A missing path is no error.
    auto st = fs::symlink_status(path, ec);
    if (ec || !fs::exists(st)) return;
    if (fs::is_directory(st)) Fail("cannot delete file", path, EISDIR);
    fs::remove(path);
}

void FileUtil::MoveFile(const std::string& oldPath, const std::string& newPath) {
    std::error_code ec;
    auto st = fs::status(oldPath, ec);
    if (ec || !fs::exists(st) || fs::is_directory(st)) Fail("cannot move file", oldPath, newPath, ENOENT);
    // A rename would silently replace an existing file, so a taken name is refused first; even a
    // broken link counts as taken.
    if (fs::exists(fs::symlink_status(newPath, ec))) Fail("cannot move file", oldPath, newPath, EEXIST);
    fs::rename(oldPath, newPath, ec);
    // A rename cannot cross file systems. The source is removed only after copy_file succeeded, as
    // a failed copy throws and leaves it in place.
    if (ec == std::errc::cross_device_link) {
        fs::copy_file(oldPath, newPath, fs::copy_options::none);
        fs::remove(oldPath);
    } else if (ec) {
        throw fs::filesystem_error("cannot move file", oldPath, newPath, ec);
    }
}

void FileUtil::CopyFile(const std::string& oldPath, const std::string& newPath, bool overwrite) {
    fs::copy_file(oldPath, newPath, overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none);
}

void FileUtil::DeleteDirectory(const std::string& path, bool recursive) {
    auto st = fs::symlink_status(path);
    if (!fs::exists(st)) Fail("cannot delete directory", path, ENOENT);
    // A link to a folder is refused here as well, because the link itself is not a folder.
    if (!fs::is_directory(st)) Fail("cannot delete directory", path, ENOTDIR);
    if (recursive) fs::remove_all(path);
    else fs::remove(path);  // fails with "directory not empty"
}

void FileUtil::CopyDirectory(const std::string& srcPath, const std::string& dstPath) {
    // Copying a folder into itself would never end.
    std::error_code ec;
    // Resolves links in the part of the path that exists, so dst may still be missing.
    const fs::path src = fs::weakly_canonical(srcPath, ec);
    const fs::path dst = fs::weakly_canonical(dstPath, ec);
    // From /a/b, a destination /a/b/c gives "c" and /a/b itself gives ".", both refused; /a/bc
    // gives "../bc" and passes.
    const auto rel = dst.lexically_relative(src);
    if (!rel.empty() && *rel.begin() != "..") Fail("cannot copy a directory into itself", srcPath, dstPath, EINVAL);
    PathGuard guard;
    CopyTree(srcPath, dstPath, guard);
}

std::vector<std::string> FileUtil::GetFilesNoRecursive(const std::string& path) { return List(path, false); }

std::vector<std::string> FileUtil::GetDirectoriesNoRecursive(const std::string& path) { return List(path, true); }

std::vector<std::string> FileUtil::GetFiles(const std::string& path) {
    // Makes the results absolute even for a relative path; the loop below drops the trailing slash
    // that normalising keeps.
    std::string root = fs::absolute(path).lexically_normal().string();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    std::vector<std::string> out;
    PathGuard guard;
    CollectFiles(root, out, guard);
    return out;
}

// Expects a bare name, since a dot anywhere gives false: icon passes, data.v1/icon does not.
bool FileUtil::IsAssetBundle(const std::string& fileName) { return fileName.find('.') == std::string::npos; }

}  // namespace Corvina
