/*
 * Answers type questions about boxed values, builds float tweens driven by a Lua setter, creates
 * materials with the DontSave flag, and finds a free file name in the project. The file name
 * search joins ProjectRoot with each candidate and asks FileUtil whether it exists.
 */
#include "host/util/GenericExtensions.h"

#include "host/util/FileUtil.h"
#include "platform/core/Application.h"
#include "platform/motion/LuaTweenFunction.h"
#include "platform/motion/Tweens.h"

namespace Extensions {

// Casting the address gives null on a mismatch; casting the reference would throw std::bad_cast.
bool GenericExtensions::IsCloneableType(const BoxedObject& v) { return dynamic_cast<const ICloneable*>(&v) != nullptr; }

bool GenericExtensions::IsGenericList(const BoxedObject& v) { return dynamic_cast<const IGenericList*>(&v) != nullptr; }

bool GenericExtensions::IsGenericDictionary(const BoxedObject& v) {
    return dynamic_cast<const IGenericDictionary*>(&v) != nullptr;
}

std::shared_ptr<engine::tween::Tweener> GenericExtensions::To(float start, float to, float duration,
                                                              const lua::Function& setter) {
    engine::tween::LuaTweenFunction set(setter);
    auto t = engine::tween::Tweens::To([start] { return start; }, set.As<void, float>(), to, duration);
    // The guard ties the tween to the setter's Lua environment, so it stops instead of calling
    // into one that is gone.
    t->AddGuard(set.Alive());
    return t;
}

std::shared_ptr<engine::Material> GenericExtensions::CreateMaterial(const std::shared_ptr<engine::Shader>& shader) {
    return ShaderExtension::CreateMaterial(shader, HideFlags::DontSave);
}

// The project folder: the data folder with its final "Assets" component removed
// (only that one: removing every "Assets" would point into a wrong folder when a
// parent folder's name contains the word, and the first candidate would then
// always look free).
static std::string ProjectRoot() {
    std::string root = engine::Application::dataPath();
    constexpr std::string_view kAssets = "Assets";
    while (!root.empty() && root.back() == '/') root.pop_back();
    // The slash test makes "Assets" match only as a whole component, so "/p/MyAssets" is kept.
    if (root.size() >= kAssets.size() && root.compare(root.size() - kAssets.size(), kAssets.size(), kAssets) == 0 &&
        (root.size() == kAssets.size() || root[root.size() - kAssets.size() - 1] == '/')) {
        // The slash before the component stays, so "/p/Assets" gives "/p/" and a relative path can
        // be appended directly.
        root.resize(root.size() - kAssets.size());
    } else if (!root.empty()) {
        root += '/';
    }
    return root;
}

std::string GenericExtensions::GenNewFilePath(std::string_view filePath) {
    const size_t slash = filePath.rfind('/');
    const size_t dirEnd = slash == std::string_view::npos ? 0 : slash + 1;
    size_t dot = filePath.rfind('.');
    // A dot inside a folder name is no extension: in "a.b/c" the dot at 1 lies before dirEnd 4.
    if (dot == std::string_view::npos || dot < dirEnd) dot = filePath.size();  // no extension
    const std::string dir(filePath.substr(0, dirEnd));
    const std::string name(filePath.substr(dirEnd, dot - dirEnd));
    const std::string ext(filePath.substr(dot));
    const std::string root = ProjectRoot();
    std::string candidate = dir + name + ext;
    // The root is used only for the check; the result stays relative. No file is created, so a
    // second call before the caller writes returns the same path.
    for (unsigned long long k = 0; Corvina::FileUtil::IsFileExist(root + candidate); ++k) candidate = dir + name + "_" + std::to_string(k) + ext;
    return candidate;
}

}  // namespace Extensions
