#pragma once
// Ground made from heights: a height function set by code, a grayscale
// height image (white is the full height), or rolling hills made from noise.
// The object's origin is the centre of the ground; colliders take its mesh.
#include <functional>
#include <memory>

#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

namespace yr {

class Terrain : public MeshRenderer {
    YR_COMPONENT(Terrain)
public:
    Vector3 size{100, 6, 100};  // width (x), full height (y), length (z)
    int resolution = 64;        // cells along each side, 1 to 512
    std::shared_ptr<Texture> heightImage;
    // With no image and no function: noise hills `hillCells` across, 0 flat.
    int hillCells = 4;
    int seed = 1;

    static void reflect(Fields<Terrain>& f) {
        f.add("material", &Terrain::sharedMaterial)
            .add("size", &Terrain::size)
            .add("resolution", &Terrain::resolution)
            .add("heightImage", &Terrain::heightImage)
            .add("hillCells", &Terrain::hillCells)
            .add("seed", &Terrain::seed);
    }

    // Heights from code, in world units, at local (x, z); replaces the image
    // and the hills.
    void setHeightFunction(std::function<float(float x, float z)> height);
    // The ground's height in local units at local (x, z) (0 outside).
    float heightAt(float x, float z) const;
    // Height of the ground under a world point, in world units.
    float worldHeightAt(Vector3 world) const;
    // The height of the drawn and solid surface (the mesh's triangles, which
    // run straight between the grid's corners) at local (x, z). Things placed
    // on the ground stand on this, not on the smoother heights between.
    float surfaceHeightAt(float x, float z) const;
    // The same under a world point, in world units; false when the point lies
    // outside the ground's square.
    bool worldSurfaceHeightAt(float x, float z, float& y) const;
    // Makes the mesh again after a field changed.
    void rebuild();

    std::shared_ptr<Mesh> heldMesh() const override;
    void collect(DrawList& out) override;

private:
    std::function<float(float, float)> heightFunction_;
    // The mesh this terrain made; a copy (a clone of a template) makes its own.
    struct Built {
        std::shared_ptr<Mesh> mesh;
        bool current = false;
        Built() = default;
        Built(const Built&) {}
        Built& operator=(const Built&) { return *this; }
    };
    mutable Built built_;
    // The mesh in bands of whole rows, each a run of the index list with its
    // own bounds, so the parts of the ground out of view are not drawn.
    struct Band {
        uint32_t firstIndex = 0, indexCount = 0;
        Vector3 min, max;
    };
    struct Bands {
        const Mesh* mesh = nullptr;
        uint32_t version = 0;
        std::vector<Band> list;
        Bands() = default;
        Bands(const Bands&) {}
        Bands& operator=(const Bands&) { return *this; }
    };
    mutable Bands bands_;
    void ensureBuilt() const;
    const std::vector<Band>& bands() const;
};

}  // namespace yr
