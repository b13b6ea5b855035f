/*
 * Publishes the static file and folder operations to Lua as the class Corvina.FileUtil, under the
 * same names they have in C++.
 */
#include "host/util/CoreUtils_lua.h"
#include "host/util/FileUtil.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeFileUtil(lua::Registry& r) {
    using F = FileUtil;
    // The strings are the names scripts call, so changing one breaks its Lua callers.
    // ReadAllBytesString has no entry in this chain, which leaves it to C++ callers such as a
    // loader.
    r.Class<FileUtil>("Corvina.FileUtil")
        .Static("ReadAllText", &F::ReadAllText)
        .Static("ReadAllBytes", &F::ReadAllBytes)
        .Static("WriteAllText", &F::WriteAllText)
        .Static("WriteAllBytes", &F::WriteAllBytes)
        .Static("IsFileExist", &F::IsFileExist)
        .Static("isDirectoryExist", &F::isDirectoryExist)
        .Static("CreateDirectory", &F::CreateDirectory)
        .Static("DeleteFile", &F::DeleteFile)
        .Static("MoveFile", &F::MoveFile)
        .Static("CopyFile", &F::CopyFile)
        .Static("DeleteDirectory", &F::DeleteDirectory)
        .Static("CopyDirectory", &F::CopyDirectory)
        .Static("GetFilesNoRecursive", &F::GetFilesNoRecursive)
        .Static("GetDirectoriesNoRecursive", &F::GetDirectoriesNoRecursive)
        .Static("GetFiles", &F::GetFiles)
        .Static("IsAssetBundle", &F::IsAssetBundle);
}

}  // namespace Corvina
