#pragma once
// Triangle meshes: CPU arrays (the truth) mirrored to GL buffers when first drawn after a
// change. Static meshes upload once; dynamic ones (the net following its cloth, trails)
// rewrite their vertex buffer each time they change, in place when the size is unchanged.
//
// Winding: triangles are counter-clockwise seen from the side their normal points to, in the
// numbers' own right-handed sense (cross(b - a, c - a) points outwards). The Renderer's view
// matrix mirrors Z for the engine's left-handed convention, so it culls clockwise faces.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Centre() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

// A range of the index array drawn with one material slot.
struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class Mesh {
  public:
    explicit Mesh(std::string name = "mesh");
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& Name() const { return _name; }

    const std::vector<glm::vec3>& Positions() const { return _positions; }
    const std::vector<glm::vec3>& Normals() const { return _normals; }
    const std::vector<glm::vec2>& Uvs() const { return _uvs; }
    const std::vector<glm::vec4>& Colours() const { return _colours; } // empty: white
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    const std::vector<SubMesh>& SubMeshes() const { return _subMeshes; }
    std::size_t VertexCount() const { return _positions.size(); }
    std::size_t TriangleCount() const { return _indices.size() / 3; }

    // Setters mark the GL copy stale. Arrays shorter than the positions are padded
    // (normals up, uvs 0, colours white) when uploaded.
    void SetPositions(std::span<const glm::vec3> positions);
    void SetNormals(std::span<const glm::vec3> normals);
    void SetUvs(std::span<const glm::vec2> uvs);
    void SetColours(std::span<const glm::vec4> colours);
    // Replaces the index array with one sub-mesh covering it all.
    void SetIndices(std::span<const std::uint32_t> indices);
    // Several sub-meshes, one per material slot, concatenated in order.
    void SetSubMeshes(const std::vector<std::vector<std::uint32_t>>& subMeshIndices);

    // Area-weighted vertex normals from the triangles. Vertices at the same position share
    // one normal when weldSeams is set (a wrapped grid's seam), so no crease shows there.
    void RecalculateNormals(bool weldSeams = false);
    void RecalculateBounds();
    const Bounds& GetBounds() const { return _bounds; }

    // Coarser builds of the same shape, finest first, each with its error: how far its surface
    // strays from the true one, in mesh units (MeshFactory's round primitives have them). The
    // renderer draws the coarsest whose error a pixel, or a shadow-map texel, cannot show.
    // Any change to this mesh drops them.
    struct DetailLevel {
        std::shared_ptr<Mesh> mesh;
        float error = 0.0f;
    };
    const std::vector<DetailLevel>& DetailLevels() const { return _detailLevels; }
    // Ignored unless coarser than the last level added (fewer triangles, a larger error).
    void AddDetailLevel(std::shared_ptr<Mesh> coarser, float error);
    // For a mesh laid just above another surface (a ball's seams): any sag would sink it.
    void ClearDetailLevels() { _detailLevels.clear(); }
    // The coarsest level whose error is at most maxError (mesh units); this mesh if none is.
    const Mesh& Coarsest(float maxError) const;

    // Hint: this mesh changes often (stream-draw buffers).
    void SetDynamic(bool dynamic) { _dynamic = dynamic; }
    bool Dynamic() const { return _dynamic; }
    // Changes on every edit, and no two meshes ever share one, so (address, version) names
    // one shape even after a mesh is freed and another is made at its address.
    std::uint64_t Version() const { return _version; }

    // GL side (needs a current context). Draw() uploads first when stale.
    void Draw(std::size_t subMesh = 0) const;
    void DrawAll() const;
    void ReleaseGl();

  private:
    void Touch();
    void Upload() const;

    std::string _name;
    std::vector<glm::vec3> _positions;
    std::vector<glm::vec3> _normals;
    std::vector<glm::vec2> _uvs;
    std::vector<glm::vec4> _colours;
    std::vector<std::uint32_t> _indices;
    std::vector<SubMesh> _subMeshes;
    Bounds _bounds;
    bool _dynamic = false;
    std::uint64_t _version;
    std::vector<DetailLevel> _detailLevels;

    // GL mirror, refreshed lazily from draws on a const mesh.
    mutable unsigned _vao = 0, _vbo = 0, _ebo = 0;
    mutable std::uint64_t _uploadedVersion = 0;
    mutable std::size_t _vboVertices = 0, _eboIndices = 0;
    mutable std::uint64_t _context = 0;
};

} // namespace engine
