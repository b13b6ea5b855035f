/*
 * Tests scene loading, the object hierarchy and stored preferences. The scene tests run on a fresh
 * engine and step a frame where a deferred load has to happen, while the preferences test works in
 * a temporary directory and reloads from disk to check what was really written.
 */
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Application.h"
#include "platform/core/TestEngine.h"

namespace engine {
namespace {

TEST(SceneTest, SingleLoadAtEndOfFrameKeepsObjectsMarkedToSurvive) {
    TestEngine e;
    int builds = 0;
    SceneManager::Register("Launch", [&](Scene&) {
        ++builds;
        GameObject::Create("entry");
    });
    SceneManager::LoadSceneNow("Launch");
    auto* kept = GameObject::Find("entry");
    ASSERT_NE(kept, nullptr);
    SceneManager::DontDestroyOnLoad(kept);
    // A Handle tests false once its object is destroyed, so it can be checked after the load,
    // unlike a raw pointer.
    Handle<GameObject> other(GameObject::Create("scene object"));
    SceneManager::LoadScene("Launch");
    EXPECT_EQ(builds, 1);  // not before the end of the frame
    e.Frames(1);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(other);
    EXPECT_EQ(kept->scene(), &SceneManager::DontDestroyScene());
    EXPECT_NE(GameObject::Find("entry"), kept);  // the rebuilt scene's entry is found first
}

TEST(SceneTest, HierarchyActiveStateAndSiblingOrder) {
    TestEngine e;
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root);
    auto* b = GameObject::Create("b", root);
    // The order was a, b; moving b to index 0 makes it b, a.
    b->SetSiblingIndex(0);
    EXPECT_EQ(root->children()[0].get(), b);
    root->SetActive(false);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(a->activeInHierarchy());
    // Its own active flag was never cleared, so leaving the inactive parent is enough to make it
    // active again.
    a->SetParent(nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(root->children().size(), 1u);
}

TEST(PlayerPrefsTest, PersistsAcrossReloadAndSurvivesGarbage) {
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/corvina-prefs-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    Application::Configure(dir, dir, dir, "editor");
    PlayerPrefs::Reload();
    PlayerPrefs::SetInt("i", 7);
    PlayerPrefs::SetFloat("f", 1.5f);
    // The embedded quote checks that strings are escaped on writing and restored on reading.
    PlayerPrefs::SetString("s", "a\"b");
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("i"), 7);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("f"), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "a\"b");
    EXPECT_EQ(PlayerPrefs::GetString("i", "x"), "x");  // wrong type reads the fallback
    FILE* f = fopen((dir + "/prefs.json").c_str(), "w");
    fputs("{not json", f);
    fclose(f);
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("i"));
    std::system(("rm -rf " + dir).c_str());
}

}  // namespace
}  // namespace engine
