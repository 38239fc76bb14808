#pragma once
// What one frame draws, as plain data: the view, the lights, and the draws
// that renderer components hand in. The GL backend executes a DrawList; tests
// and tools can read one with no GPU at all.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace yr {

class Camera;
class Engine;
class GameObject;
class Material;
class Mesh;
class Texture;

struct RenderView {
    Vector3 position;
    Vector3 forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    Matrix4x4 view, projection, viewProjection;
    float nearClip = 0.1f, farClip = 1000.0f;
    int width = 1, height = 1;  // pixels of the 3D image
    // Pixels covered by one world unit at distance one.
    float pixelsPerUnit = 1;

    static RenderView fromCamera(const Camera& camera, int width, int height);
    // A view from a pose and the tangents of its side angles (left and down
    // negative): a headset's eye.
    static RenderView fromFrustum(Vector3 position, Quaternion rotation, float tanLeft, float tanRight, float tanDown,
                                  float tanUp, float nearClip, float farClip, int width, int height);
    // Whether a box (in the model's space) can be seen at all.
    bool canSee(Vector3 boundsMin, Vector3 boundsMax, const Matrix4x4& model) const;
    // Pixel position (x right, y down from the top-left) and distance along
    // the view; z < 0 when the point is behind the camera.
    Vector3 worldToScreen(Vector3 world) const;
    // How far a point lies along the view: what transparent draws sort by,
    // so things on one plane before the eyes (a panel and its text) keep
    // their order wherever they are on it.
    float depthOf(Vector3 world) const { return Vector3::dot(world - position, forward); }

private:
    void setProjection(const Matrix4x4& projection);
    float planes_[6][4] = {};
};

struct Lighting {
    Vector3 lightDirection = Vector3{0.35f, -0.8f, 0.45f}.normalized();  // the way the light travels
    Color lightColor = Color::white();
    float lightIntensity = 1.0f;
    Color ambientSky = Color{0.45f, 0.48f, 0.55f};
    Color ambientGround = Color{0.3f, 0.28f, 0.25f};
    bool fog = false;
    Color fogColor = Color{0.75f, 0.82f, 0.9f};
    float fogStart = 30, fogEnd = 200;
    bool sky = false;  // draw the sky gradient, else clear with clearColor
    Color skyTop = Color::rgb8(70, 130, 210), skyHorizon = Color::rgb8(190, 220, 245);
    Color clearColor = Color::black();
};

// How a surface is shaded, taken from its material.
struct SurfaceLook {
    std::shared_ptr<Texture> texture;  // none: plain colour
    Color color = Color::white();
    Vector2 offset{0, 0}, scale{1, 1};
    bool lit = true;
    bool transparent = false;

    static SurfaceLook of(const Material* m);
};

// Draws hold their mesh and texture, so the GPU copies a backend keeps for
// them can never outlive them and be mistaken for a newer one.
struct MeshDraw {
    std::shared_ptr<Mesh> mesh;
    uint32_t firstIndex = 0, indexCount = 0;
    SurfaceLook look;
    Matrix4x4 model;
    float morphWeight = 0;  // 0..1: how far the mesh's morph offsets are applied
    float distance = 0;     // along the view (RenderView::depthOf), for sorting
    bool hud = false;       // drawn over the world (see collectScene)
};

// Geometry made on the CPU each frame (lines, text, sprites, particles), in
// world space, with the material's colour and texture placement baked in.
struct StreamVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    uint32_t rgba = 0xFFFFFFFFu;  // r in the low byte
};

struct StreamDraw {
    std::shared_ptr<Texture> texture;
    bool lit = false;
    bool transparent = true;
    uint32_t firstIndex = 0, indexCount = 0;
    float distance = 0;  // along the view (RenderView::depthOf), for sorting
    bool hud = false;  // drawn over the world (see collectScene)
};

uint32_t packColor(Color c);

class DrawList {
public:
    RenderView view;
    Lighting lighting;
    std::vector<MeshDraw> meshes;
    std::vector<StreamVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<StreamDraw> streams;

    void clear();

    // Starts a stream draw; add its vertices and triangles, then the draw
    // covers them.
    class Stream {
    public:
        uint32_t vertex(Vector3 p, Vector3 n, Vector2 uv, Color c);
        void triangle(uint32_t a, uint32_t b, uint32_t c);
        void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
            triangle(a, b, c);
            triangle(a, c, d);
        }
        ~Stream();
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;

    private:
        friend class DrawList;
        Stream(DrawList& list, StreamDraw draw, const SurfaceLook& look);
        DrawList& list_;
        StreamDraw draw_;
        SurfaceLook look_;
    };
    // `look` gives the texture, colour, placement and flags; `distance` sorts.
    Stream stream(const SurfaceLook& look, float distance);
};

// Fills `out` with what `camera` sees in `engine`: the environment and light,
// and every active, enabled renderer. What hangs under the camera (the HUD)
// or under an object on the layer "UI" (a menu snapped before the eyes) is
// marked `hud`: the backend draws it over the world, so nothing in a level
// can hide it, and at the window's full resolution.
void collectScene(Engine& engine, const Camera& camera, int width, int height, DrawList& out);
// The same, seen from `view` instead of the camera's own (both eyes at once).
void collectScene(Engine& engine, const Camera& camera, const RenderView& view, DrawList& out);
// Whether `object` is drawn in the HUD pass of a view from `camera`.
bool drawnOverTheWorld(const GameObject& object, const Camera& camera);

}  // namespace yr
