#pragma once
// A picture on a quad in its object's xy plane, seen the right way round by a
// camera looking along the object's forward axis. Unlit, with transparency.
#include <memory>

#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace yr {

class SpriteRenderer : public Renderer {
    YR_COMPONENT(SpriteRenderer)
public:
    std::shared_ptr<Texture> sprite;  // none: a plain quad of `color`
    Color color = Color::white();
    Vector2 size{1, 1};  // world units before the object's scale
    bool flipX = false;
    bool flipY = false;

    static void reflect(Fields<SpriteRenderer>& f) {
        f.add("sprite", &SpriteRenderer::sprite)
            .add("color", &SpriteRenderer::color)
            .add("size", &SpriteRenderer::size)
            .add("flipX", &SpriteRenderer::flipX)
            .add("flipY", &SpriteRenderer::flipY);
    }

    void collect(DrawList& out) override;
};

}  // namespace yr
