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

public:
    // How the ground is drawn: in square tiles of cells, each culled against
    // the view and drawn at one of three levels of detail by its distance:
    // every cell near by, then every second and every fourth grid line. A
    // tile's rim keeps every vertex at each level, so neighbouring tiles of
    // different levels meet without cracks. Colliders keep the whole mesh.
    static constexpr int kTileCells = 16;
    static constexpr int kLevels = 3;
    static constexpr float kLevelDistance[kLevels - 1] = {40, 90};  // units from the eye to the tile

private:
    struct Tile {
        Vector3 min, max;
        uint32_t first[kLevels] = {}, count[kLevels] = {};  // index ranges of each level
    };
    struct Tiles {
        const Mesh* mesh = nullptr;
        uint32_t version = 0;
        std::shared_ptr<Mesh> drawn;  // the vertices of the mesh, indices tile by tile for each level
        std::vector<Tile> list;
        Tiles() = default;
        Tiles(const Tiles&) {}
        Tiles& operator=(const Tiles&) { return *this; }
    };
    mutable Tiles tiles_;
    void ensureBuilt() const;
    const Tiles& tiles() const;
};

}  // namespace yr
