// The small building blocks every scene builder lays its objects out with: flat-coloured meshes,
// interface rectangles, rounded panels, labels and world-space panels, so each builder reads as
// the layout it makes rather than as component plumbing.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace engine {
class Canvas;
class GameObject;
class Image;
class Material;
class Mesh;
class MeshRenderer;
class RectTransform;
class Transform;
}  // namespace engine

namespace game::parts {

std::shared_ptr<engine::Material> FlatMaterial(engine::Color color);
engine::MeshRenderer* AddRenderer(engine::GameObject& object, std::shared_ptr<engine::Mesh> mesh,
                                  engine::Color color);

// The interface's root: a screen canvas named `name` laid out on the 1080 x 1920 portrait
// reference, scaled halfway between matching the screen's width and its height.
engine::RectTransform* ReferenceCanvas(const char* name);
// A rectangle under `parent` anchored at `anchor`, its pivot there too.
engine::RectTransform* UiRect(const char* name, engine::Transform* parent, engine::Vector2 anchor,
                              engine::Vector2 position, engine::Vector2 size);
// A rectangle filling `parent`.
engine::RectTransform* Stretch(const char* name, engine::Transform* parent);
// Bold dark text filling `parent`, no target for pointers.
engine::Text* Label(engine::Transform* parent, float size, engine::TextAnchor alignment);
// A plain picture on `object`: `color`, corners rounded by `radius` canvas units, and no target
// for pointers.
engine::Image* Rounded(engine::GameObject& object, engine::Color color, float radius);
// The interface's white panel at 85 % opacity.
engine::Image* Panel(engine::RectTransform* rect);
// A button's face: a rounded rectangle of `color` taking presses, with `caption` (none: no
// label) in bold white on one line. The button's behaviour is added to it by its maker.
engine::RectTransform* ButtonFace(const char* name, engine::Transform* parent, engine::Vector2 anchor,
                                  engine::Vector2 position, engine::Vector2 size, engine::Color color,
                                  const char* caption, float captionSize);

// Panels in the world (the stone-gain labels, the full sign, the pad's label) are this many world
// units per canvas unit, and their text is made at this many pixels per canvas unit: about what
// the level's camera shows of them, so glyphs are neither blurred nor wasted.
constexpr float kWorldPanelScale = 0.01f;
constexpr float kWorldPanelPixelsPerUnit = 0.5f;

// A world-space canvas of `size` canvas units under `parent`. Scale tweens punch the parent, never
// the panel, so the panel keeps its own small scale.
engine::Canvas* WorldPanel(const char* name, engine::Transform* parent, engine::Vector2 size,
                           bool facesCamera);
// Bold white text filling `parent` with a dark edge, so it reads on grass, stone, the pad and a
// block flashing white alike.
engine::Text* WorldText(engine::Transform* parent, const char* text, float size);

}  // namespace game::parts
