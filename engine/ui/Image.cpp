#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Rows per rounded corner are capped so a huge radius stays cheap.
constexpr int kMaxCornerRows = 48;
}  // namespace

Vector2 Image::UvAt(const Rect& r, Vector2 p) const {
    const float u = r.width != 0 ? (p.x - r.x) / r.width : 0;
    const float v = r.height != 0 ? (p.y - r.y) / r.height : 0;
    return {uvRect_.x + u * uvRect_.width, uvRect_.y + v * uvRect_.height};
}

void Image::PopulateMesh(UIMesh& mesh, float pixelsPerUnit) {
    const Rect r = rectTransform()->rect();
    if (r.width <= 0 || r.height <= 0) return;
    const UITexture tex{texture_.get(), -1};
    const Color c = vertexColor();

    if (type_ == Type::Simple) {
        if (cornerRadius_ > 0) {
            AddRounded(mesh, r, pixelsPerUnit);
        } else {
            mesh.AddRect(tex, r, uvRect_, c);
        }
        return;
    }
    if (fillAmount_ <= 0) return;
    switch (fillMethod_) {
        case FillMethod::Horizontal: {
            Rect part = r;
            part.width = r.width * fillAmount_;
            if (fillOrigin_ == static_cast<int>(OriginHorizontal::Right)) part.x = r.xMax() - part.width;
            const Vector2 a = UvAt(r, {part.x, part.y}), b = UvAt(r, {part.xMax(), part.yMax()});
            mesh.AddRect(tex, part, Rect{a.x, a.y, b.x - a.x, b.y - a.y}, c);
            break;
        }
        case FillMethod::Vertical: {
            Rect part = r;
            part.height = r.height * fillAmount_;
            if (fillOrigin_ == static_cast<int>(OriginVertical::Top)) part.y = r.yMax() - part.height;
            const Vector2 a = UvAt(r, {part.x, part.y}), b = UvAt(r, {part.xMax(), part.yMax()});
            mesh.AddRect(tex, part, Rect{a.x, a.y, b.x - a.x, b.y - a.y}, c);
            break;
        }
        case FillMethod::Radial360:
            AddRadial(mesh, r);
            break;
    }
}

void Image::AddRounded(UIMesh& mesh, const Rect& r, float pixelsPerUnit) {
    const UITexture tex{texture_.get(), -1};
    const Color c = vertexColor();
    const float radius = std::min(cornerRadius_, std::min(r.width, r.height) * 0.5f);
    // One row per screen pixel of the corners keeps the edge smooth and every piece axis-aligned.
    const int rows =
        std::clamp(static_cast<int>(std::ceil(radius * std::max(pixelsPerUnit, 0.01f))), 1, kMaxCornerRows);
    const float rowHeight = radius / static_cast<float>(rows);
    auto addRow = [&](float y0, float y1, float inset) {
        const Rect row{r.x + inset, y0, r.width - 2 * inset, y1 - y0};
        const Vector2 a = UvAt(r, {row.x, row.y}), b = UvAt(r, {row.xMax(), row.yMax()});
        mesh.AddRect(tex, row, Rect{a.x, a.y, b.x - a.x, b.y - a.y}, c);
    };
    for (int i = 0; i < rows; ++i) {
        // Distance from the corner circle's centre line to the middle of the row.
        const float dy = radius - (static_cast<float>(i) + 0.5f) * rowHeight;
        const float inset = radius - std::sqrt(std::max(0.0f, radius * radius - dy * dy));
        const float low = r.y + static_cast<float>(i) * rowHeight;
        addRow(low, low + rowHeight, inset);
        const float high = r.yMax() - static_cast<float>(i + 1) * rowHeight;
        addRow(high, high + rowHeight, inset);
    }
    if (r.height > 2 * radius) addRow(r.y + radius, r.yMax() - radius, 0);
}

void Image::AddRadial(UIMesh& mesh, const Rect& r) {
    const UITexture tex{texture_.get(), -1};
    const Color c = vertexColor();
    // The sweep is computed on the square [-1, 1]² and stretched onto the rectangle, so a quarter
    // of the amount always covers a quarter of the picture, whatever its aspect.
    static constexpr float kOriginAngle[] = {-90, 0, 90, 180};  // Bottom, Right, Top, Left
    const float start = kOriginAngle[std::clamp(fillOrigin_, 0, 3)];
    const float sweep = 360.0f * fillAmount_ * (fillClockwise_ ? -1.0f : 1.0f);

    auto onSquare = [](float degrees) {
        const float a = degrees * math::kDeg2Rad;
        const Vector2 d{std::cos(a), std::sin(a)};
        Vector2 p = d / std::max(std::abs(d.x), std::abs(d.y));
        // Snap the rounding noise of cos and sin so edges land exactly on the rectangle.
        for (float* v : {&p.x, &p.y}) {
            if (std::abs(*v) < 1e-5f) *v = 0;
            *v = std::clamp(*v, -1.0f, 1.0f);
        }
        return p;
    };
    std::vector<Vector2> rim{onSquare(start)};
    // The square's corners lie at 45° + k·90°: add each one the sweep passes.
    const float direction = sweep < 0 ? -1.0f : 1.0f;
    float corner = 45.0f + 90.0f * (direction > 0 ? std::floor((start - 45.0f) / 90.0f) + 1
                                                  : std::ceil((start - 45.0f) / 90.0f) - 1);
    while ((corner - start) * direction < std::abs(sweep)) {
        rim.push_back(onSquare(corner));
        corner += 90.0f * direction;
    }
    rim.push_back(onSquare(start + sweep));

    const Vector2 centre = r.center();
    const Vector2 half{r.width * 0.5f, r.height * 0.5f};
    auto place = [&](Vector2 n) { return centre + n * half; };
    for (size_t i = 0; i + 1 < rim.size(); ++i) {
        const Vector2 a = place(rim[i]), b = place(rim[i + 1]);
        mesh.AddTriangle(tex, {centre, a, b}, {UvAt(r, centre), UvAt(r, a), UvAt(r, b)}, c);
    }
}

}  // namespace engine
