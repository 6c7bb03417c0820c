/*
 * Creates the objects and components that scene layouts are composed from and returns a pointer to
 * the piece the caller may adjust next. Interface placement rests on two helpers: UiRect pins a
 * sized rectangle to one point of its parent, and Stretch fills the parent. Label builds on
 * Stretch, while ButtonFace, Panel and WorldText build on Label, Rounded or both and override the
 * defaults those set. Nothing is kept between calls, so the order that matters is a parent before
 * its children.
 */
#include "game/scenes/SceneParts.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game::parts {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Makes a new material at each call, so recolouring one renderer's material does not touch
// another's.
std::shared_ptr<engine::Material> FlatMaterial(Color color) {
    auto material = std::make_shared<engine::Material>();
    material->setColor(color);
    return material;
}

engine::MeshRenderer* AddRenderer(GameObject& object, std::shared_ptr<engine::Mesh> mesh, Color color) {
    auto* renderer = object.AddComponent<engine::MeshRenderer>();
    renderer->setMesh(std::move(mesh));
    renderer->setSharedMaterial(FlatMaterial(color));
    return renderer;
}

engine::RectTransform* ReferenceCanvas(const char* name) {
    GameObject* object = GameObject::Create(name);
    auto* rect = engine::RectTransform::Require(*object);
    object->AddComponent<engine::Canvas>();
    auto* scaler = object->AddComponent<engine::CanvasScaler>();
    scaler->setReferenceResolution({1080, 1920});
    scaler->setMatchWidthOrHeight(0.5f);
    return rect;
}

// Both anchors sit on one point, so the size delta is the rectangle's full size; with the pivot
// there too, the position is the offset between matching points. An anchor of {1, 1} with position
// {-12, -12} insets the top right corner by 12 units each way.
engine::RectTransform* UiRect(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 position,
                              Vector2 size) {
    GameObject* object = GameObject::Create(name, parent);
    auto* rect = engine::RectTransform::Require(*object);
    rect->setAnchorMin(anchor);
    rect->setAnchorMax(anchor);
    rect->setPivot(anchor);
    rect->setAnchoredPosition(position);
    rect->setSizeDelta(size);
    return rect;
}

engine::RectTransform* Stretch(const char* name, engine::Transform* parent) {
    GameObject* object = GameObject::Create(name, parent);
    auto* rect = engine::RectTransform::Require(*object);
    rect->setAnchorMin({0, 0});
    rect->setAnchorMax({1, 1});
    // With the anchors on opposite corners the size delta is measured against the parent's size,
    // so zero means an exact fill; callers wanting a margin move the offsets afterwards.
    rect->setSizeDelta({0, 0});
    return rect;
}

engine::Text* Label(engine::Transform* parent, float size, engine::TextAnchor alignment) {
    engine::RectTransform* rect = Stretch("Label", parent);
    auto* text = rect->gameObject()->AddComponent<engine::Text>();
    text->setFontSize(size);
    text->setFontStyle(engine::FontStyle::Bold);
    text->setAlignment(alignment);
    text->setColor(Color::FromHex("#2B2B2B"));
    text->setRaycastTarget(false);
    return text;
}

engine::Image* Rounded(GameObject& object, Color color, float radius) {
    auto* image = object.AddComponent<engine::Image>();
    image->setColor(color);
    image->setCornerRadius(radius);
    image->setRaycastTarget(false);
    return image;
}

engine::RectTransform* ButtonFace(const char* name, engine::Transform* parent, Vector2 anchor,
                                  Vector2 position, Vector2 size, Color color, const char* caption,
                                  float captionSize) {
    engine::RectTransform* rect = UiRect(name, parent, anchor, position, size);
    // Rounded turns pointers off, so the face turns them back on, while its label lets presses
    // through. A 400 x 120 face gets a radius of 30.
    Rounded(*rect->gameObject(), color, std::min(size.x, size.y) / 4)->setRaycastTarget(true);
    if (caption != nullptr) {
        engine::Text* label = Label(rect->transform(), captionSize, engine::TextAnchor::MiddleCenter);
        label->setText(caption);
        label->setColor(Color::White());
        label->setWrap(false);
        label->setOutline(Color(0.1f, 0.2f, 0.1f, 0.35f), 2);
    }
    return rect;
}

engine::Image* Panel(engine::RectTransform* rect) {
    return Rounded(*rect->gameObject(), Color(1, 1, 1, 0.85f), 28);
}

engine::Canvas* WorldPanel(const char* name, engine::Transform* parent, Vector2 size, bool facesCamera) {
    GameObject* object = GameObject::Create(name, parent);
    auto* canvas = object->AddComponent<engine::Canvas>();
    canvas->setRenderMode(engine::Canvas::RenderMode::WorldSpace);
    canvas->setFacesCamera(facesCamera);
    canvas->setScaleFactor(kWorldPanelPixelsPerUnit);
    canvas->rectTransform()->setSizeDelta(size);
    // A 300 x 100 panel comes out 3 x 1 world units under an unscaled parent.
    object->transform()->setLocalScale(Vector3(kWorldPanelScale, kWorldPanelScale, kWorldPanelScale));
    return canvas;
}

engine::Text* WorldText(engine::Transform* parent, const char* text, float size) {
    engine::Text* label = Label(parent, size, engine::TextAnchor::MiddleCenter);
    label->setText(text);
    label->setColor(Color::White());
    // The edge grows with the text: size 60 gives 2.7 units.
    label->setOutline(Color(0.1f, 0.1f, 0.1f, 0.7f), size * 0.045f);
    return label;
}

}  // namespace game::parts
