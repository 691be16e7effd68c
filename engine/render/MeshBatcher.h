#pragma once
// Internal to engine/render: world-space copies of the frame's small meshes in one vertex and
// one index buffer, so that many objects sharing a material draw with one call.
//
// On a software renderer every draw call costs tens of microseconds of setup whatever its
// size, and the game's figures are ~60 small part meshes each: copying their vertices into
// world space on the CPU (once per frame, shared by the shadow and the scene pass) is far
// cheaper than a call per part. Instancing would not help: almost no two parts share a mesh.
// Large meshes keep their own buffers and draw on their own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {
class Mesh;
}

namespace engine::detail {

struct IndexRange {
    std::uint32_t first = 0; // into the frame's index buffer
    std::uint32_t count = 0;
    // Ranges appended one after the other draw as one.
    bool Extend(const IndexRange& next) {
        if (first + count != next.first)
            return false;
        count += next.count;
        return true;
    }
};

class MeshBatcher {
  public:
    // Meshes up to this size are copied each frame; above it a draw call is the cheaper part.
    static constexpr std::size_t kMaxVertices = 4096;
    static bool Batchable(const Mesh& mesh);

    MeshBatcher() = default;
    ~MeshBatcher();
    MeshBatcher(const MeshBatcher&) = delete;
    MeshBatcher& operator=(const MeshBatcher&) = delete;

    void Begin(); // forgets the last frame's copies
    // The sub-mesh's triangles, in world space, appended to the index stream. The vertices are
    // copied on the first append of an owner's mesh in the frame (owner: the renderer drawing
    // it, so both passes share one copy unless one draws a shadow proxy).
    IndexRange Append(const void* owner, const Mesh& mesh, std::size_t subMesh, const glm::mat4& model);
    std::size_t VertexCount() const { return _vertices.size(); }

    // GL side: uploads what was appended since Begin(), then draws ranges of it.
    void Upload();
    void Draw(IndexRange range) const;
    void ReleaseGl();

  private:
    struct Vertex { // the layout Mesh uploads, so the same shaders read both
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec2 uv;
        glm::vec4 colour;
    };

    struct CopyKey {
        const void* owner;
        const Mesh* mesh;
        bool operator==(const CopyKey&) const = default;
    };
    struct CopyKeyHash {
        std::size_t operator()(const CopyKey& k) const noexcept {
            return std::hash<const void*>()(k.owner) * 31u ^ std::hash<const void*>()(k.mesh);
        }
    };
    std::unordered_map<CopyKey, std::uint32_t, CopyKeyHash> _firstVertex; // its copy this frame
    std::vector<Vertex> _vertices;
    std::vector<std::uint32_t> _indices;
    unsigned _vao = 0, _vbo = 0, _ebo = 0;
    std::uint64_t _context = 0;
};

} // namespace engine::detail
