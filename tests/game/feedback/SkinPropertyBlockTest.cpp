/*
 * Checks that a skin's flash writes its emission and saturation as overrides on one renderer,
 * while the shared material keeps its values. The fixture builds a piece with a mesh, a material
 * and the component; each of its tests starts a flash, steps the clock in hundredths of a second
 * and reads the result back, mostly from the property block. The last test skips the fixture
 * because it needs an object with no renderer.
 */
#include "game/feedback/SkinPropertyBlock.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "tests/support/EngineTest.h"

using namespace game;
using engine::Color;

namespace {

constexpr float kFrame = 0.01f;

class SkinFlash : public testing_support::EngineTest {
  protected:
    SkinFlash() {
        material = std::make_shared<engine::Material>("Standard");
        material->setColor(Color(0.55f, 0.48f, 0.42f));
        engine::GameObject* piece = engine::GameObject::Create("Piece");
        renderer = piece->AddComponent<engine::MeshRenderer>();
        renderer->setMesh(engine::MeshFactory::Cube());
        renderer->setSharedMaterial(material);
        // Added after the renderer, since the component logs an error when created on an object
        // without one.
        skin = piece->AddComponent<SkinPropertyBlock>();
    }

    Color Emission() const {
        return renderer->propertyBlock().GetColor(SkinPropertyBlock::kEmissionProperty);
    }
    float Saturation() const {
        return renderer->propertyBlock().GetFloat(SkinPropertyBlock::kSaturationProperty);
    }

    // The shared material is never copied nor changed by a flash.
    void ExpectMaterialUntouched() const {
        // The pointer comparison catches a private copy given to the renderer; the value checks
        // below catch a write into the shared material itself.
        EXPECT_EQ(renderer->sharedMaterial(), material);
        EXPECT_EQ(material->GetColor(SkinPropertyBlock::kEmissionProperty), Color::Black());
        EXPECT_EQ(material->GetFloat(SkinPropertyBlock::kSaturationProperty), 0.0f);
        EXPECT_EQ(material->color(), Color(0.55f, 0.48f, 0.42f));
    }

    std::shared_ptr<engine::Material> material;
    engine::MeshRenderer* renderer = nullptr;
    SkinPropertyBlock* skin = nullptr;
};

}  // namespace

TEST_F(SkinFlash, HurtGlowsWhiteAndFadesToBlackInItsTime) {
    skin->Hurt();
    EXPECT_EQ(skin->blinkColor, Color::White());
    Step(1, kFrame);
    const Color early = Emission();
    EXPECT_GT(early.r, 0.9f);
    EXPECT_LT(early.r, 1.0f);
    EXPECT_EQ(early.r, early.g);
    EXPECT_EQ(early.a, 1.0f);
    ExpectMaterialUntouched();
    Step(30, kFrame);  // 0.31 s
    EXPECT_GT(Emission().r, 0.0f) << "still fading before 0.35 s";
    // 36 frames in all, 0.36 s, one frame past the 0.35 s fade.
    Step(5, kFrame);
    EXPECT_EQ(Emission(), Color::Black());
    EXPECT_FALSE(skin->blinkTween.IsActive());
    ExpectMaterialUntouched();
}

TEST_F(SkinFlash, TheExperienceFlashIsYellowAndShortAndEasesInSlowly) {
    skin->XpEffect();
    EXPECT_EQ(skin->blinkColor, Color(1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f));
    Step(2, kFrame);  // 0.02 of 0.05 s: in-expo has barely moved
    // In-expo at u = 0.4 is 2^(10 * (0.4 - 1)) = 2^-6, about 0.016, so red is still near 0.98 and
    // green near 0.92 * 0.98 = 0.91.
    EXPECT_GT(Emission().r, 0.95f);
    EXPECT_GT(Emission().g, 0.85f);
    Step(4, kFrame);
    EXPECT_EQ(Emission(), Color::Black());
    ExpectMaterialUntouched();
}

TEST_F(SkinFlash, AHurtDuringAnotherFlashStopsItWhereItIsAndRestartsFromWhite) {
    skin->XpEffect();
    Step(1, kFrame);
    // Copied before the hit because Hurt() puts its own tween in blinkTween; the copy still refers
    // to the old one.
    const engine::TweenHandle yellow = skin->blinkTween;
    skin->Hurt();
    EXPECT_FALSE(yellow.IsActive()) << "the yellow flash is stopped";
    EXPECT_EQ(skin->blinkColor, Color::White());
    EXPECT_EQ(engine::Tweens::TweensOf(skin), 1);
    Step(1, kFrame);
    EXPECT_GT(Emission().b, 0.9f) << "white, not yellow: blue is back up";

    // A second hit during the glow restarts it from white too.
    Step(20, kFrame);
    const float faded = Emission().r;
    skin->Hurt();
    Step(1, kFrame);
    EXPECT_GT(Emission().r, faded);
    EXPECT_GT(Emission().r, 0.9f);
    EXPECT_EQ(engine::Tweens::TweensOf(skin), 1);
}

TEST_F(SkinFlash, DeadGreysOutThroughTheSaturationOffsetOnly) {
    skin->Dead();
    Step(1, kFrame);
    EXPECT_LT(Saturation(), 0.0f);
    EXPECT_GT(Saturation(), -0.1f);
    // Asks whether the override exists, not whether it is black: greying out must not add an
    // emission entry at all.
    EXPECT_FALSE(renderer->propertyBlock().HasColor(SkinPropertyBlock::kEmissionProperty));
    Step(95, kFrame);
    EXPECT_EQ(Saturation(), -1.0f);
    EXPECT_EQ(skin->deadFloat, -1.0f);
    ExpectMaterialUntouched();
}

TEST_F(SkinFlash, FlashesKeepTheOtherOverridesOfTheRenderer) {
    engine::MaterialPropertyBlock tint;
    tint.SetColor("_Color", Color(0.6f, 0.5f, 0.4f));
    // Set before both effects, so one that wrote a fresh block instead of adding to the current
    // one would lose the tint.
    renderer->SetPropertyBlock(tint);
    skin->Hurt();
    Step(3, kFrame);
    skin->Dead();
    Step(3, kFrame);
    EXPECT_EQ(renderer->propertyBlock().GetColor("_Color"), Color(0.6f, 0.5f, 0.4f));
    EXPECT_TRUE(renderer->propertyBlock().HasColor(SkinPropertyBlock::kEmissionProperty));
    EXPECT_TRUE(renderer->propertyBlock().HasFloat(SkinPropertyBlock::kSaturationProperty));
}

TEST_F(SkinFlash, TheFlashDiesWithItsObject) {
    skin->Hurt();
    engine::Destroy(skin->gameObject());
    // Two frames are far short of the 0.35 s fade, so a count of zero means the tween went with
    // its object rather than running out.
    Step(2, kFrame);
    EXPECT_EQ(engine::Tweens::activeCount(), 0);
}

TEST(SkinFlashAlone, WithoutARendererItReportsAndFlashesNothing) {
    testing_support::TempFolder folder;
    // Set before the engine is built; the folder is declared first so that it outlives the engine,
    // as locals are destroyed in reverse order.
    engine::Application::SetPersistentDataPath(folder.path());
    engine::Engine engine;
    // Capture starts before the component is added, because the error is logged during
    // AddComponent.
    engine::LogCapture log;
    SkinPropertyBlock* skin = engine::GameObject::Create("Bare")->AddComponent<SkinPropertyBlock>();
    EXPECT_TRUE(log.Contains("[ERROR]"));
    skin->Hurt();
    skin->Dead();
    engine.Step(0.1f);
    EXPECT_EQ(skin->renderer(), nullptr);
}
