/*
 * Keeps mesh geometry in CPU arrays and mirrors it lazily into GL buffers. Edits go through Touch,
 * which assigns a new version and drops the detail levels; the draw calls compare that version and
 * the context id with those of the last upload and call Upload when either differs. Upload
 * interleaves the separate arrays into one vertex buffer and reuses the buffers' storage when
 * counts are unchanged. GL names belong to the context that made them, so they are deleted only
 * while it is current.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <tuple>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>

#include "engine/render/GlContext.h"

namespace engine {
namespace {

// Interleaved layout of the vertex buffer; the attribute offsets in Upload are taken from these
// fields, and locations 0 to 3 follow their order.
struct GpuVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 colour;
};

// One counter serves all meshes, so two meshes don't share a version. It starts at 1, leaving 0 to
// mean "nothing uploaded" in ReleaseGl.
std::uint64_t NextMeshVersion() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

Mesh::Mesh(std::string name) : _name(std::move(name)), _version(NextMeshVersion()) {}

Mesh::~Mesh() {
    ReleaseGl();
}

void Mesh::Touch() {
    _version = NextMeshVersion();
    _detailLevels.clear(); // no longer the same shape
}

void Mesh::AddDetailLevel(std::shared_ptr<Mesh> coarser, float error) {
    const std::size_t triangles = _detailLevels.empty() ? TriangleCount() : _detailLevels.back().mesh->TriangleCount();
    const float last = _detailLevels.empty() ? 0.0f : _detailLevels.back().error;
    if (coarser && coarser->TriangleCount() < triangles && error >= last)
        _detailLevels.push_back({std::move(coarser), error});
}

// Returns the last level whose error fits, or this mesh if none does. With levels at 0.01 and
// 0.05, a limit of 0.03 picks the first. Stopping early is valid because errors never decrease
// along the list.
const Mesh& Mesh::Coarsest(float maxError) const {
    const Mesh* pick = this;
    for (const DetailLevel& level : _detailLevels) {
        if (level.error > maxError)
            break;
        pick = level.mesh.get();
    }
    return *pick;
}

void Mesh::SetPositions(std::span<const glm::vec3> positions) {
    _positions.assign(positions.begin(), positions.end());
    RecalculateBounds();
    Touch();
}

void Mesh::SetNormals(std::span<const glm::vec3> normals) {
    _normals.assign(normals.begin(), normals.end());
    Touch();
}

void Mesh::SetUvs(std::span<const glm::vec2> uvs) {
    _uvs.assign(uvs.begin(), uvs.end());
    Touch();
}

void Mesh::SetColours(std::span<const glm::vec4> colours) {
    _colours.assign(colours.begin(), colours.end());
    Touch();
}

void Mesh::SetIndices(std::span<const std::uint32_t> indices) {
    _indices.assign(indices.begin(), indices.end());
    // Replaces any earlier division with a single part covering all the indices.
    _subMeshes = {{0, static_cast<std::uint32_t>(_indices.size())}};
    Touch();
}

// Joins the parts into one index array and records each one's range: parts of 6 and 3 indices
// become {0, 6} and {6, 3}. DrawAll can then draw them all in one call.
void Mesh::SetSubMeshes(const std::vector<std::vector<std::uint32_t>>& subMeshIndices) {
    _indices.clear();
    _subMeshes.clear();
    for (const auto& part : subMeshIndices) {
        _subMeshes.push_back(
            {static_cast<std::uint32_t>(_indices.size()), static_cast<std::uint32_t>(part.size())});
        _indices.insert(_indices.end(), part.begin(), part.end());
    }
    Touch();
}

void Mesh::RecalculateNormals(bool weldSeams) {
    std::vector<glm::vec3> normals(_positions.size(), glm::vec3(0.0f));
    const std::size_t n = _positions.size();
    for (std::size_t t = 0; t + 2 < _indices.size(); t += 3) {
        const std::uint32_t a = _indices[t], b = _indices[t + 1], c = _indices[t + 2];
        // A triangle with an index past the vertex array contributes nothing.
        if (a >= n || b >= n || c >= n)
            continue;
        // Unnormalised: its length is twice the triangle's area, which weights the sum.
        const glm::vec3 face = glm::cross(_positions[b] - _positions[a], _positions[c] - _positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    // Vertices split for different uvs or colours share a position but not an index. Summing by
    // exactly equal position gives them one normal, hiding the seam; it also smooths hard edges
    // built from duplicated vertices.
    if (weldSeams) {
        std::map<std::tuple<float, float, float>, glm::vec3> shared;
        for (std::size_t i = 0; i < n; ++i)
            shared[{_positions[i].x, _positions[i].y, _positions[i].z}] += normals[i];
        for (std::size_t i = 0; i < n; ++i)
            normals[i] = shared[{_positions[i].x, _positions[i].y, _positions[i].z}];
    }
    for (glm::vec3& v : normals) {
        const float len = glm::length(v);
        // Unused vertices and cancelled sums have no direction, so they get up instead of a
        // division by zero.
        v = len > 1e-12f ? v / len : glm::vec3(0, 1, 0);
    }
    _normals = std::move(normals);
    Touch();
}

void Mesh::RecalculateBounds() {
    if (_positions.empty()) {
        _bounds = {};
        return;
    }
    // Starting from a real point keeps the origin out of the box when the mesh lies away from it.
    _bounds.min = _bounds.max = _positions.front();
    for (const glm::vec3& p : _positions) {
        _bounds.min = glm::min(_bounds.min, p);
        _bounds.max = glm::max(_bounds.max, p);
    }
}

void Mesh::Upload() const {
    const std::uint64_t context = GlContext::CurrentId();
    if (context == 0)
        return;
    if (_vao != 0 && _context != context)
        _vao = _vbo = _ebo = 0; // stale names of a dead context
    if (_vao == 0) {
        glGenVertexArrays(1, &_vao);
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ebo);
        _context = context;
        // New buffers have no storage; zero counts make the size checks below allocate it.
        _vboVertices = _eboIndices = 0;
        glBindVertexArray(_vao);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        // The vertex array remembers this element buffer binding, so drawing only needs to bind
        // the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, colour)));
    } else {
        glBindVertexArray(_vao);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
    }
    std::vector<GpuVertex> vertices(_positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].position = _positions[i];
        // Optional arrays may be shorter than the positions; the missing entries become an up
        // normal, zero uv and white.
        vertices[i].normal = i < _normals.size() ? _normals[i] : glm::vec3(0, 1, 0);
        vertices[i].uv = i < _uvs.size() ? _uvs[i] : glm::vec2(0.0f);
        vertices[i].colour = i < _colours.size() ? _colours[i] : glm::vec4(1.0f);
    }
    const GLenum usage = _dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    const auto vbytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex));
    // Storage is reallocated only when the count changes; otherwise the contents are overwritten
    // in place.
    if (vertices.size() != _vboVertices) {
        glBufferData(GL_ARRAY_BUFFER, vbytes, vertices.data(), usage);
        _vboVertices = vertices.size();
    } else if (!vertices.empty()) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, vertices.data());
    }
    const auto ibytes = static_cast<GLsizeiptr>(_indices.size() * sizeof(std::uint32_t));
    if (_indices.size() != _eboIndices) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, ibytes, _indices.data(), usage);
        _eboIndices = _indices.size();
    } else if (!_indices.empty()) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, _indices.data());
    }
    _uploadedVersion = _version;
}

void Mesh::Draw(std::size_t subMesh) const {
    if (_indices.empty() || _positions.empty())
        return;
    if (_uploadedVersion != _version || _vao == 0 || _context != GlContext::CurrentId())
        Upload();
    if (_vao == 0)
        return;
    glBindVertexArray(_vao);
    const SubMesh part = _subMeshes.empty() ? SubMesh{0, static_cast<std::uint32_t>(_indices.size())}
                                            : _subMeshes[std::min(subMesh, _subMeshes.size() - 1)];
    // With an element buffer bound, the pointer argument is a byte offset: firstIndex 6 becomes
    // 24.
    glDrawElements(
        GL_TRIANGLES, static_cast<GLsizei>(part.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(part.firstIndex) * sizeof(std::uint32_t)));
}

void Mesh::DrawAll() const {
    if (_indices.empty() || _positions.empty())
        return;
    if (_uploadedVersion != _version || _vao == 0 || _context != GlContext::CurrentId())
        Upload();
    if (_vao == 0)
        return;
    glBindVertexArray(_vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_indices.size()), GL_UNSIGNED_INT, nullptr);
}

void Mesh::ReleaseGl() {
    // In another context the same names could belong to other objects, so there they are only
    // forgotten.
    if (_vao != 0 && _context == GlContext::CurrentId()) {
        glDeleteBuffers(1, &_vbo);
        glDeleteBuffers(1, &_ebo);
        glDeleteVertexArrays(1, &_vao);
    }
    _vao = _vbo = _ebo = 0;
    // Mesh versions are never 0, so the next draw uploads again.
    _uploadedVersion = 0;
    _vboVertices = _eboIndices = 0;
}

} // namespace engine
