// The OpenGL ES device's geometry: meshes in the layout they declare, and the stream of inline
// vertices (the 36-byte Vertex) drawn per pass.
#include <cstddef>

#include "engine/render/GlesDeviceProgram.h"

namespace engine {

// Records the attribute pointers in the vertex array that is bound at the time. Each
// glVertexAttribPointer call also captures the buffer bound to GL_ARRAY_BUFFER, so the stream's
// array object and vertex buffer must both be bound first. The pointers stay valid when
// DrawGeometry refills that buffer, because the buffer's name does not change.
void GlesGraphicsDevice::SetupStreamLayout() {
  auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  // The four colour bytes are normalised: 255 reaches the shader as 1.0 and 0 as 0.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
}

// Only the attributes the layout has are read from the buffer; the others take the constants set
// when the device was made.
void GlesGraphicsDevice::SetupLayout(const VertexBufferLayout& layout) {
  // The array object remembers what an earlier layout enabled. Without this reset, a mesh updated
  // to a layout without normals, say, would go on reading normals at the old offset.
  for (int a = 0; a < VERTEX_ATTRIBUTE_COUNT; ++a) glDisableVertexAttribArray(static_cast<GLuint>(a));
  auto stride = static_cast<GLsizei>(layout.stride);
  for (int i = 0; i < layout.count; ++i) {
    const VertexAttributeFormat& f = layout.attributes[i];
    auto location = static_cast<GLuint>(f.attribute);
    // With a buffer bound, GL takes this pointer argument as a byte offset into the buffer, not as
    // an address.
    const void* offset = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(f.offset));
    glEnableVertexAttribArray(location);
    switch (f.format) {
      case EVertexFormat::Float32:
        glVertexAttribPointer(location, f.components, GL_FLOAT, GL_FALSE, stride, offset);
        break;
      case EVertexFormat::UNorm8:
        glVertexAttribPointer(location, f.components, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
        break;
      case EVertexFormat::Int16:
        glVertexAttribIPointer(location, f.components, GL_SHORT, stride, offset);
        break;
    }
  }
}

std::uint32_t GlesGraphicsDevice::CreateMesh() {
  MeshObject m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  // The index buffer binding is part of the vertex array's state, so it survives the unbinding
  // below. UpdateMesh and DrawGeometry bind only the array object and rely on this.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBindVertexArray(0);
  _state.vao = 0;
  // Meshes, textures and render targets draw their ids from this one counter.
  std::uint32_t id = ++_next;
  _meshes[id] = m;
  return id;
}

// Replaces the whole content of both buffers and the layout; an unknown id is ignored. The array
// object has to be bound before the index upload, since the element buffer target belongs to it,
// and the vertex buffer before SetupLayout, which captures it.
void GlesGraphicsDevice::UpdateMesh(std::uint32_t mesh, const VertexBufferLayout& layout,
                                    std::span<const std::byte> vertices, std::span<const std::uint32_t> indices) {
  auto it = _meshes.find(mesh);
  if (it == _meshes.end()) return;
  glBindVertexArray(it->second.vao);
  _state.vao = it->second.vao;
  glBindBuffer(GL_ARRAY_BUFFER, it->second.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(), GL_STATIC_DRAW);
  SetupLayout(layout);
}

void GlesGraphicsDevice::DestroyMesh(std::uint32_t mesh) {
  auto it = _meshes.find(mesh);
  if (it == _meshes.end()) return;
  // GL falls back to array object 0 when the bound one is deleted. The cache must follow, or a
  // later array object given the same name would be taken as already bound.
  if (_state.vao == it->second.vao) {
    glBindVertexArray(0);
    _state.vao = 0;
  }
  glDeleteVertexArrays(1, &it->second.vao);
  glDeleteBuffers(1, &it->second.vbo);
  glDeleteBuffers(1, &it->second.ibo);
  _meshes.erase(it);
}

// Issues the indexed draw for a device mesh or for inline vertices; the program, uniforms and
// render state must already be set. A draw that returns early here, for an unknown mesh or empty
// indices, is not counted in the statistics.
void GlesGraphicsDevice::DrawGeometry(const DrawCommand& c) {
  GLenum mode = c.topology == EMeshTopology::Lines ? GL_LINES : GL_TRIANGLES;
  if (c.mesh) {
    auto it = _meshes.find(c.mesh);
    if (it == _meshes.end()) return;
    if (_state.vao != it->second.vao) {
      glBindVertexArray(it->second.vao);
      _state.vao = it->second.vao;
    }
    // GL wants the start of the range in bytes: an indexStart of 6 becomes offset 24.
    glDrawElements(mode, c.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(c.indexStart) * sizeof(std::uint32_t)));
  } else {
    if (c.indices.empty()) return;
    if (_state.vao != _stream.vao) {
      glBindVertexArray(_stream.vao);
      _state.vao = _stream.vao;
    }
    // Runs of one batch share their vertices: upload them once per frame constants.
    if (_streamFrame != _frameVersion || _streamVertices != c.vertices.data() ||
        _streamVertexCount != c.vertices.size() || _streamIndices != c.indices.data() ||
        _streamIndexCount != c.indices.size()) {
      // The test compares addresses and sizes, not contents, so data rewritten in place is
      // uploaded again only after new frame constants. The index buffer needs no bind of its own,
      // as the stream's array object holds it.
      glBindBuffer(GL_ARRAY_BUFFER, _stream.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.vertices.size_bytes()), c.vertices.data(),
                   GL_STREAM_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.indices.size_bytes()), c.indices.data(),
                   GL_STREAM_DRAW);
      _streamFrame = _frameVersion;
      _streamVertices = c.vertices.data();
      _streamVertexCount = c.vertices.size();
      _streamIndices = c.indices.data();
      _streamIndexCount = c.indices.size();
    }
    glDrawElements(mode, c.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(c.indexStart) * sizeof(std::uint32_t)));
  }
  ++_stats.drawCalls;
  // 36 indices count as 12 triangles; lines add to the draw calls only.
  if (c.topology == EMeshTopology::Triangles) _stats.triangles += c.indexCount / 3;
}

}  // namespace engine
