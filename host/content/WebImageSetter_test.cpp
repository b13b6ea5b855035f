/*
 * Checks the image and sprite setters on UI objects: the picture shown, the size of the rectangle,
 * and the loading or loaded look. SetterObject builds such an object and tells the looks apart by
 * the graphic's colour and two marker children, which must switch together. Successful downloads
 * are awaited through the picture or the look, a failed one through its downloader.
 */
#include "host/content/WebImageSetter.h"

#include <gtest/gtest.h>

#include "host/content/WebImageTestSupport_test.h"
#include "host/content/WebSpriteSetter.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectTransform.h"

namespace Corvina {
namespace {

using testing::MakePng;
using testing::WebImageBed;

// A UI object with graphic G and setter S, plus a loading and a loaded marker child.
template <class G, class S>
struct SetterObject {
    // Members are initialised in the order they are declared, so go must stay first: the
    // components and children below are attached to it.
    engine::GameObject* go = engine::CreateUIObject("picture");
    G* graphic = go->AddComponent<G>();
    S* setter = go->AddComponent<S>();
    engine::GameObject* loading = engine::CreateUIObject("spinner", go);
    engine::GameObject* loaded = engine::CreateUIObject("frame", go);
    SetterObject() {
        setter->loadingObjects = {loading};
        setter->loadedObjects = {loaded};
        setter->fitToWidth = 100;
        setter->fitToHeight = 100;
    }
    bool LooksLoaded() const {
        return graphic->color() == setter->loadedColor && loaded->activeSelf() && !loading->activeSelf();
    }
    bool LooksLoading() const {
        return graphic->color() == setter->loadingColor && !loaded->activeSelf() && loading->activeSelf();
    }
    engine::Vector2 Size() const {
        auto r = engine::RectTransform::Ensure(go)->rect();
        return {r.width, r.height};
    }
};

TEST(WebImageSetter, ShowsTheTextureResizedAndSwitchesToTheLoadedLook) {
    WebImageBed bed("wis-show");
    std::string url = bed.Serve("wide.png", MakePng(256, 128));
    SetterObject<engine::ui::RawImage, WebImageSetter> o;
    o.setter->ShowWebImage(url, true);
    EXPECT_TRUE(o.LooksLoading());
    ASSERT_TRUE(bed.RunUntil([&] { return o.graphic->texture() != nullptr; }));
    EXPECT_TRUE(o.LooksLoaded());
    // The test leaves overflow at its initial value. The height is fixed at 100 and the width
    // becomes 100 * 256 / 128 = 200.
    EXPECT_EQ(o.Size(), engine::Vector2(200, 100)) << "overflow fills the box";
    EXPECT_EQ(o.graphic->texture(), o.setter->downloader()->Texture());
}

TEST(WebSpriteSetter, ShowsTheSpriteFittedInsideWithoutOverflow) {
    WebImageBed bed("wss-show");
    std::string url = bed.Serve("wide.png", MakePng(256, 128));
    SetterObject<engine::ui::Image, WebSpriteSetter> o;
    o.setter->overflow = false;
    o.setter->ShowWebImage(url, true);
    ASSERT_TRUE(bed.RunUntil([&] { return o.graphic->sprite() != nullptr; }));
    EXPECT_TRUE(o.LooksLoaded());
    // Without overflow the width is fixed at 100 and the height becomes 100 * 128 / 256 = 50.
    EXPECT_EQ(o.Size(), engine::Vector2(100, 50));
    // Fitting changes the rectangle only; the sprite still covers all 256 pixels of the texture.
    EXPECT_EQ(o.graphic->sprite()->rect().width, 256);
}

TEST(WebImageSetter, FailedDownloadKeepsTheLoadingLook) {
    WebImageBed bed("wis-fail");
    SetterObject<engine::ui::RawImage, WebImageSetter> o;
    o.setter->ShowWebImage(bed.server().baseUrl() + "/none.png", true);
    // No picture will come, so the wait is for the downloader, which becomes done on failure too.
    ASSERT_TRUE(bed.RunUntil([&] { return o.setter->downloader()->Done(); }));
    bed.Frames(2);
    EXPECT_TRUE(o.LooksLoading());
    EXPECT_FALSE(o.graphic->texture());
    EXPECT_EQ(o.Size(), engine::Vector2(100, 100)) << "no resize without an image";
}

TEST(WebImageSetter, TwoSettersShareOneRequestAndAnUnfinishedDownloadRestartsOnEnable) {
    WebImageBed bed("wis-two");
    std::string url = bed.Serve("sq.png", MakePng(16, 16));
    SetterObject<engine::ui::RawImage, WebImageSetter> a;
    SetterObject<engine::ui::Image, WebSpriteSetter> b;
    a.setter->ShowWebImage(url, false);
    b.setter->ShowWebImage(url, false);
    // Deactivating stops b's routine; enabling again restarts the unfinished download.
    b.go->SetActive(false);
    // OnEnable finds a downloader that is not done and makes a new one. That one joins the request
    // a is waiting for, hence the single hit.
    b.go->SetActive(true);
    ASSERT_TRUE(bed.RunUntil([&] { return a.LooksLoaded() && b.LooksLoaded(); }));
    EXPECT_EQ(bed.Hits(url), 1u);
    EXPECT_EQ(a.Size(), engine::Vector2(100, 100)) << "no resize asked";

    // Enabled again with the same finished URL: nothing is downloaded anew.
    auto d = b.setter->downloader();
    // Now the downloader is done and its URL is unchanged, so OnEnable keeps it, as the same
    // pointer shows.
    b.go->SetActive(false);
    b.go->SetActive(true);
    EXPECT_EQ(b.setter->downloader(), d);
}

TEST(WebImageSetter, AnEmptyUrlStopsTheDownloadBefore) {
    WebImageBed bed("wis-empty");
    std::string url = bed.Serve("late.png", MakePng(8, 8));
    SetterObject<engine::ui::RawImage, WebImageSetter> o;
    o.setter->ShowWebImage(url, false);
    o.setter->ShowWebImage("", false);
    // The condition is never true, so this simply lets half a second pass, time enough for a
    // picture that was not stopped to show up.
    bed.RunUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_FALSE(o.graphic->texture()) << "the picture asked for before the empty URL never shows";
    // RefreshWebImage switches to the loading look before it returns for the empty URL.
    EXPECT_TRUE(o.LooksLoading());
}

TEST(WebSpriteSetter, SetSpriteWithNullSwitchesToLoadedWithoutResizing) {
    // Nothing is downloaded here, so the bare engine is enough and no server is needed.
    engine::TestEngine engine;
    SetterObject<engine::ui::Image, WebSpriteSetter> o;
    o.setter->SetSprite(nullptr);
    EXPECT_TRUE(o.LooksLoaded());
    EXPECT_EQ(o.Size(), engine::Vector2(100, 100));
}

}  // namespace
}  // namespace Corvina
