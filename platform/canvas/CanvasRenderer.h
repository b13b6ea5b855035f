#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace engine {

// What a UI graphic hands the canvas to draw: its mesh, materials, main texture
// and second alpha texture, and a tint. Holds the last values set.
class CanvasRenderer : public Component {
public:
    CanvasRenderer();

    // Copies mesh's streams.
    void SetMesh(const Mesh& mesh);
    const Mesh& mesh() const { return *mesh_; }
    // The mesh to overwrite in place (counts as a SetMesh): keeps its storage, so a
    // steady rebuild allocates nothing.
    Mesh& meshForUpdate() {
        ++meshUpdates_;
        return *mesh_;
    }
    // Times SetMesh was called (how often the graphic was rebuilt).
    int meshUpdateCount() const { return meshUpdates_; }

    int materialCount() const { return static_cast<int>(materials_.size()); }
    void set_materialCount(int n);
    // Sets slot index, growing the slot count when needed.
    void SetMaterial(std::shared_ptr<Material> material, int index);
    std::shared_ptr<Material> GetMaterial(int index = 0) const;

    void SetTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void SetAlphaTexture(std::shared_ptr<Texture> t) { alphaTexture_ = std::move(t); }
    const std::shared_ptr<Texture>& alphaTexture() const { return alphaTexture_; }

    Color GetColor() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float GetAlpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }

    // A culled renderer draws nothing and its graphic skips rebuilds.
    bool cull = false;

    // Drops the mesh and textures.
    void Clear();

private:
    std::shared_ptr<Mesh> mesh_;
    int meshUpdates_ = 0;
    std::vector<std::shared_ptr<Material>> materials_;
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<Texture> alphaTexture_;
    Color color_ = Color::white();
};

}  // namespace engine
