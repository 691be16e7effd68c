/*
 * Gathers small meshes into shared CPU arrays in world space, then draws index ranges of them from
 * one vertex array. A frame runs in order: Begin() empties the arrays, Append() adds triangles and
 * returns their range, Upload() sends both arrays to GL, and Draw() takes the returned ranges.
 * Anything appended after Upload() is not in the buffers until the next one. GL names are tied to
 * the context that made them, so the GL methods compare its id with the current one first.
 */
#include "engine/render/MeshBatcher.h"

#include <algorithm>
#include <cstddef>

#include <epoxy/gl.h>
#include <glm/mat3x3.hpp>

#include "engine/render/GlContext.h"
#include "engine/render/Mesh.h"

namespace engine::detail {

bool MeshBatcher::Batchable(const Mesh& mesh) {
    return mesh.VertexCount() <= kMaxVertices;
}

MeshBatcher::~MeshBatcher() {
    ReleaseGl();
}

void MeshBatcher::Begin() {
    _firstVertex.clear();
    _vertices.clear();
    _indices.clear();
}

IndexRange MeshBatcher::Append(const void* owner, const Mesh& mesh, std::size_t subMesh, const glm::mat4& model) {
    const std::size_t vertexCount = mesh.VertexCount();
    // The model matrix is not part of the key: a second append with the same owner and mesh reuses
    // the first copy, whatever matrix it passes.
    auto [slot, isNew] = _firstVertex.try_emplace(CopyKey{owner, &mesh}, static_cast<std::uint32_t>(_vertices.size()));
    if (isNew) {
        const auto& positions = mesh.Positions();
        const auto& normals = mesh.Normals();
        const auto& uvs = mesh.Uvs();
        const auto& colours = mesh.Colours();
        // The shader normalises normals after its own (here: identity) model matrix, so the
        // linear part alone gives the same lighting as drawing with the model matrix.
        const glm::mat3 linear(model);
        // Resizing may move the storage, so the output pointer is taken only afterwards.
        _vertices.resize(_vertices.size() + vertexCount);
        Vertex* out = &_vertices[slot->second];
        for (std::size_t i = 0; i < vertexCount; ++i) {
            out[i].position = glm::vec3(model * glm::vec4(positions[i], 1.0f));
            out[i].normal = linear * (i < normals.size() ? normals[i] : glm::vec3(0, 1, 0));
            out[i].uv = i < uvs.size() ? uvs[i] : glm::vec2(0.0f);
            out[i].colour = i < colours.size() ? colours[i] : glm::vec4(1.0f);
        }
    }
    const std::uint32_t base = slot->second;
    const auto& indices = mesh.Indices();
    const auto& parts = mesh.SubMeshes();
    std::size_t first = 0, count = indices.size();
    if (!parts.empty()) {
        // A slot past the end falls back to the last sub-mesh.
        const SubMesh& part = parts[std::min(subMesh, parts.size() - 1)];
        first = std::min<std::size_t>(part.firstIndex, indices.size());
        count = std::min<std::size_t>(part.indexCount, indices.size() - first);
    }
    IndexRange range{static_cast<std::uint32_t>(_indices.size()), 0};
    // Only whole triangles are taken: with first 0 and count 7, t stops after 3 and the seventh
    // index is dropped.
    for (std::size_t t = first; t + 3 <= first + count; t += 3) {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue; // would read another object's vertices
        // Mesh indices become batch indices: with base 100, triangle 0, 1, 2 is stored as 100,
        // 101, 102.
        _indices.insert(_indices.end(), {base + a, base + b, base + c});
    }
    // Counted from what was really added, so skipped triangles leave no gap and consecutive ranges
    // can still be joined by Extend().
    range.count = static_cast<std::uint32_t>(_indices.size()) - range.first;
    return range;
}

void MeshBatcher::Upload() {
    const std::uint64_t context = GlContext::CurrentId();
    if (context == 0)
        return;
    if (_vao != 0 && _context != context)
        _vao = _vbo = _ebo = 0; // names of a dead context
    if (_vao == 0) {
        glGenVertexArrays(1, &_vao);
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ebo);
        _context = context;
        glBindVertexArray(_vao);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
        const auto attribute = [](GLuint index, GLint size, std::size_t offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offset));
        };
        attribute(0, 3, offsetof(Vertex, position));
        attribute(1, 3, offsetof(Vertex, normal));
        attribute(2, 2, offsetof(Vertex, uv));
        attribute(3, 4, offsetof(Vertex, colour));
    } else {
        glBindVertexArray(_vao);
        // The vertex array remembers its element buffer but not the GL_ARRAY_BUFFER binding, so
        // only the latter is bound again.
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    }
    // Orphan last frame's storage rather than wait for draws still reading it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)), _vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(std::uint32_t)),
                 _indices.data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
}

void MeshBatcher::Draw(IndexRange range) const {
    if (range.count == 0 || _vao == 0 || _context != GlContext::CurrentId())
        return;
    glBindVertexArray(_vao);
    // GL wants a byte offset into the element buffer: first 6 becomes 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(range.first) * sizeof(std::uint32_t)));
}

void MeshBatcher::ReleaseGl() {
    // Under another context these names could belong to unrelated objects, so they are just
    // forgotten.
    if (_vao != 0 && _context == GlContext::CurrentId()) {
        glDeleteBuffers(1, &_vbo);
        glDeleteBuffers(1, &_ebo);
        glDeleteVertexArrays(1, &_vao);
    }
    _vao = _vbo = _ebo = 0;
}

} // namespace engine::detail
