#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Corvina {

// File and folder operations shared by the host and the Lua game. Each is a
// direct file-system call on the path it is given; failures (missing file or
// folder, denied access, target exists) propagate as std::filesystem::filesystem_error.
class FileUtil {
public:
    // The whole file as UTF-8 text: a UTF-8 byte-order mark is dropped, UTF-16 and
    // UTF-32 files (by their mark) are converted, invalid sequences become U+FFFD.
    static std::string ReadAllText(const std::string& path);
    static std::vector<uint8_t> ReadAllBytes(const std::string& path);
    // The whole file's bytes exactly as stored (Lua source handed to a loader).
    static std::string ReadAllBytesString(const std::string& path);
    // Creates or truncates the file and writes the text as is (UTF-8, no mark).
    static void WriteAllText(const std::string& path, const std::string& text);
    static void WriteAllBytes(const std::string& path, const std::vector<uint8_t>& data);

    // A file (anything but a folder) exists at path.
    static bool IsFileExist(const std::string& path);
    static bool isDirectoryExist(const std::string& path);
    // Creates the folder and its missing parents; nothing when it exists.
    static void CreateDirectory(const std::string& dirPath);
    // Deletes the file; nothing when there is none. A folder at path is an error.
    static void DeleteFile(const std::string& path);
    // Moves or renames a file; fails when oldPath is no file or newPath exists.
    static void MoveFile(const std::string& oldPath, const std::string& newPath);
    // Copies a file; without overwrite, fails when newPath exists.
    static void CopyFile(const std::string& oldPath, const std::string& newPath, bool overwrite);
    // Deletes the folder; non-recursive fails unless it is empty. Fails when it is missing.
    static void DeleteDirectory(const std::string& path, bool recursive);
    // Copies srcPath's files (overwriting) and, recursively, its subfolders into
    // dstPath, creating it. Fails when dstPath is srcPath or lies inside it.
    static void CopyDirectory(const std::string& srcPath, const std::string& dstPath);
    // The files (resp. folders) directly in path, each as path joined with its
    // name, in the order the file system lists them.
    static std::vector<std::string> GetFilesNoRecursive(const std::string& path);
    static std::vector<std::string> GetDirectoriesNoRecursive(const std::string& path);
    // Every file below path as an absolute path: a folder's files in listing
    // order, then each subfolder in listing order (depth first).
    static std::vector<std::string> GetFiles(const std::string& path);
    // True when fileName contains no "." (asset bundles are named without extension).
    static bool IsAssetBundle(const std::string& fileName);
};

}  // namespace Corvina
