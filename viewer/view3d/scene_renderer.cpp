/*
 * Draws the relief, faces, lines and points into an off-screen frame buffer with OpenGL and hands
 * the result back as an image. The setters copy meshes, shapes and the ground picture into objects
 * of the renderer's own context, where they stay until replaced, so a new camera or sun needs only
 * another render. Each of these calls makes the context current for its own scope. A render draws
 * the lit triangles first and the lines and points after them, all against one depth buffer.
 */
#include "viewer/view3d/scene_renderer.h"

#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QSurfaceFormat>
#include <algorithm>
#include <utility>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"

namespace view3d {

namespace {

// Attribute places shared by both programs.
enum Attribute : int { kPosition = 0, kNormal = 1, kTexture = 2, kColor = 3 };

// The relief and the faces: diffuse light from the sun over an ambient part, a face lit from
// whichever side the sun is on (the order of a face's corners is not known).
const char* const kLitVertex = R"(#version 120
attribute vec3 position;
attribute vec3 normal;
attribute vec2 texCoord;
attribute vec3 color;
uniform mat4 transform;
varying vec3 vNormal;
varying vec2 vTexCoord;
varying vec3 vColor;
void main() {
  vNormal = normal;
  vTexCoord = texCoord;
  vColor = color;
  gl_Position = transform * vec4(position, 1.0);
}
)";
// Light runs from 0.3 to 1: facing the sun gives 1, edge-on 0.3. A facing of -0.5 gives 0.3 on the
// relief but 0.3 + 0.7 * 0.5 = 0.65 when two-sided.
const char* const kLitFragment = R"(#version 120
uniform sampler2D picture;
uniform bool textured;
uniform bool twoSided;
uniform vec3 sun;
varying vec3 vNormal;
varying vec2 vTexCoord;
varying vec3 vColor;
void main() {
  float facing = dot(normalize(vNormal), sun);
  float light = 0.3 + 0.7 * max(twoSided ? abs(facing) : facing, 0.0);
  vec3 base = textured ? texture2D(picture, vTexCoord).rgb : vColor;
  gl_FragColor = vec4(base * light, 1.0);
}
)";
// Points and lines in their own colours.
const char* const kPlainVertex = R"(#version 120
attribute vec3 position;
attribute vec3 color;
uniform mat4 transform;
varying vec3 vColor;
void main() {
  vColor = color;
  gl_Position = transform * vec4(position, 1.0);
  gl_PointSize = 7.0;
}
)";
const char* const kPlainFragment = R"(#version 120
varying vec3 vColor;
void main() { gl_FragColor = vec4(vColor, 1.0); }
)";

constexpr unsigned kProgramPointSize = 0x8642;  // GL_VERTEX_PROGRAM_POINT_SIZE

// Asks for desktop OpenGL, since the shaders are written in its GLSL 1.20. This is only a request;
// the context that comes out is checked by HasNeededVersion.
QSurfaceFormat NeededFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(SceneRenderer::kMajorVersion, SceneRenderer::kMinorVersion);
  format.setDepthBufferSize(24);
  return format;
}

// The pairs compare the major number first, so 3.0 satisfies a need for 2.1 although its minor
// number is lower.
bool HasNeededVersion(const QOpenGLContext& _context) {
  const QSurfaceFormat format = _context.format();
  return !_context.isOpenGLES() &&
         std::make_pair(format.majorVersion(), format.minorVersion()) >=
             std::make_pair(SceneRenderer::kMajorVersion, SceneRenderer::kMinorVersion);
}

// `_code` carries a number that helps to tell the case, such as the version found or the width
// asked for.
[[noreturn]] void Fail(const std::string& _what, int _code = 0) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_3D_FAIL), _what, _code);
}

std::unique_ptr<QOpenGLShaderProgram> Program(const char* _vertex, const char* _fragment) {
  auto program = std::make_unique<QOpenGLShaderProgram>();
  if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, _vertex) ||
      !program->addShaderFromSourceCode(QOpenGLShader::Fragment, _fragment))
    Fail(program->log().toStdString());
  // The places must be bound before linking to take effect. The plain shaders lack two of these
  // names, which OpenGL allows, so one function serves both programs.
  program->bindAttributeLocation("position", kPosition);
  program->bindAttributeLocation("normal", kNormal);
  program->bindAttributeLocation("texCoord", kTexture);
  program->bindAttributeLocation("color", kColor);
  if (!program->link()) Fail(program->log().toStdString());
  return program;
}

}  // namespace

// `count` is what the draw call takes: vertices for points, lines and faces, but indices for a
// Surface.
struct SceneRenderer::Buffer {
  QOpenGLBuffer vertices{QOpenGLBuffer::VertexBuffer};
  int count = 0;
};

// Triangles by indices into their vertices.
struct SceneRenderer::Surface {
  Buffer corners;
  QOpenGLBuffer indices{QOpenGLBuffer::IndexBuffer};
};

// The renderer's context made current for a scope.
class SceneRenderer::Current {
 public:
  // When this throws, the destructor does not run, so no context is released that was not made
  // current.
  explicit Current(SceneRenderer& _renderer) : context(*_renderer.context) {
    if (!context.makeCurrent(_renderer.surface.get())) Fail("makeCurrent");
  }
  // Leaves no context current at all, rather than the one before. A Current nested inside another
  // would therefore leave the outer scope without its context.
  ~Current() { context.doneCurrent(); }
  Current(const Current&) = delete;
  Current& operator=(const Current&) = delete;

 private:
  QOpenGLContext& context;
};

SceneRenderer::SceneRenderer()
    : context(std::make_unique<QOpenGLContext>()),
      surface(std::make_unique<QOffscreenSurface>()),
      fineRelief(std::make_unique<Surface>()),
      coarseRelief(std::make_unique<Surface>()),
      points(std::make_unique<Buffer>()),
      lines(std::make_unique<Buffer>()),
      faces(std::make_unique<Buffer>()) {
  // The order matters from here on: the format before the context, the surface in the format the
  // context really got, and the OpenGL objects only once the two are current together.
  context->setFormat(NeededFormat());
  if (!context->create()) Fail("OpenGL");
  // The code packs the version found into one number: 1.4 is reported as 14.
  if (!HasNeededVersion(*context))
    Fail("OpenGL", context->format().majorVersion() * 10 + context->format().minorVersion());
  surface->setFormat(context->format());
  surface->create();
  if (!surface->isValid()) Fail("OpenGL surface");
  Current current(*this);
  if (!QOpenGLFramebufferObject::hasOpenGLFramebufferObjects()) Fail("OpenGL frame buffer");
  litProgram = Program(kLitVertex, kLitFragment);
  plainProgram = Program(kPlainVertex, kPlainFragment);
  // Needs the current context, as the limit is that of the driver in use.
  context->functions()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
  for (Buffer* buffer :
       {&fineRelief->corners, &coarseRelief->corners, points.get(), lines.get(), faces.get()})
    buffer->vertices.create();
  fineRelief->indices.create();
  coarseRelief->indices.create();
}

SceneRenderer::~SceneRenderer() {
  // The objects of the context go while it is current.
  if (context->makeCurrent(surface.get())) {
    texture.reset();
    frame.reset();
    litProgram.reset();
    plainProgram.reset();
    // Only the OpenGL side is freed here; the Buffer and Surface objects themselves go with their
    // pointers after the destructor's body.
    for (Buffer* buffer :
         {&fineRelief->corners, &coarseRelief->corners, points.get(), lines.get(), faces.get()})
      buffer->vertices.destroy();
    fineRelief->indices.destroy();
    coarseRelief->indices.destroy();
    context->doneCurrent();
  }
}

// Replaces the buffer's former contents, with the size given in bytes. `count` is not set here,
// since the floats per vertex differ between callers; each caller sets it.
void SceneRenderer::Upload(Buffer& _buffer, const std::vector<float>& _vertices) {
  _buffer.vertices.bind();
  _buffer.vertices.allocate(_vertices.data(), static_cast<int>(_vertices.size() * sizeof(float)));
  _buffer.vertices.release();
}

void SceneRenderer::Upload(Surface& _surface, const std::vector<float>& _vertices,
                           const std::vector<uint32_t>& _indices) {
  Upload(_surface.corners, _vertices);
  _surface.indices.bind();
  _surface.indices.allocate(_indices.data(), static_cast<int>(_indices.size() * sizeof(uint32_t)));
  _surface.indices.release();
  // The indices are counted, not the vertices, because Render draws surfaces through
  // glDrawElements: a square has 4 vertices but a count of 6.
  _surface.corners.count = static_cast<int>(_indices.size());
}

void SceneRenderer::SetRelief(const ReliefMesh& _fine, const ReliefMesh& _coarse,
                              const TGIS_Extent& _base) {
  Current current(*this);
  // Tests the indices and not the vertices: a relief of a single row of cells has vertices but no
  // triangle, and gets the flat base as well.
  if (!_fine.Indices.empty()) {
    Upload(*fineRelief, _fine.Vertices, _fine.Indices);
    // Without a coarse mesh the fine one fills both surfaces, so Render can pick either without
    // asking which were given.
    if (_coarse.Indices.empty())
      Upload(*coarseRelief, _fine.Vertices, _fine.Indices);
    else
      Upload(*coarseRelief, _coarse.Vertices, _coarse.Indices);
    return;
  }
  // The flat base: two triangles over the whole extent, facing up.
  const auto x0 = static_cast<float>(_base.XMin), x1 = static_cast<float>(_base.XMax);
  const auto y0 = static_cast<float>(_base.YMin), y1 = static_cast<float>(_base.YMax);
  // Each vertex has the eight floats of a ReliefMesh: position, the normal (0, 0, 1), then s and
  // t. The corners run counter-clockwise from the south-west, so the picture spans the base
  // exactly once.
  const std::vector<float> base = {x0, y0, 0, 0, 0, 1, 0, 0, x1, y0, 0, 0, 0, 1, 1, 0,
                                   x1, y1, 0, 0, 0, 1, 1, 1, x0, y1, 0, 0, 0, 1, 0, 1};
  const std::vector<uint32_t> corners = {0, 1, 2, 0, 2, 3};
  Upload(*fineRelief, base, corners);
  Upload(*coarseRelief, base, corners);
}

void SceneRenderer::SetTexture(const QImage& _picture) {
  Current current(*this);
  // The old texture goes while the context is current. A null picture ends here, and Render then
  // draws the relief in plain grey.
  texture.reset();
  if (_picture.isNull()) return;
  // OpenGL's rows run upwards: the picture's last (southern) row goes first.
  texture = std::make_unique<QOpenGLTexture>(_picture.mirrored());
  // Blends between the smaller copies of the picture that QOpenGLTexture makes from an image by
  // default, which keeps distant ground from flickering.
  texture->setMinificationFilter(QOpenGLTexture::LinearMipMapLinear);
  texture->setMagnificationFilter(QOpenGLTexture::Linear);
  // Keeps the filter at the picture's border from mixing in colours of the opposite side.
  texture->setWrapMode(QOpenGLTexture::ClampToEdge);
}

// Replaces all three kinds of shape at once; an empty list gives a count of 0, which Render skips.
void SceneRenderer::SetShapes(const ShapeScene& _shapes) {
  Current current(*this);
  Upload(*points, _shapes.Points);
  points->count = static_cast<int>(_shapes.Points.size() / ShapeScene::kFloatsPerColoredVertex);
  Upload(*lines, _shapes.Lines);
  lines->count = static_cast<int>(_shapes.Lines.size() / ShapeScene::kFloatsPerColoredVertex);
  Upload(*faces, _shapes.Faces);
  faces->count = static_cast<int>(_shapes.Faces.size() / ShapeScene::kFloatsPerFaceVertex);
}

QImage SceneRenderer::Render(int _width, int _height, const SceneCamera& _camera,
                             const QVector3D& _sun, uint32_t _background, bool _coarse) {
  // A window without width or height is drawn as one pixel, as a frame buffer needs a size above
  // zero.
  _width = std::max(_width, 1);
  _height = std::max(_height, 1);
  Current current(*this);
  QOpenGLFunctions& gl = *context->functions();
  // The frame buffer is kept between renders and made anew only when the size changes; the old one
  // is let go first, so the two do not take up memory together.
  if (!frame || frame->size() != QSize(_width, _height)) {
    frame.reset();
    frame = std::make_unique<QOpenGLFramebufferObject>(_width, _height,
                                                       QOpenGLFramebufferObject::Depth);
    if (!frame->isValid()) Fail("OpenGL frame buffer", _width);
  }
  frame->bind();
  gl.glViewport(0, 0, _width, _height);
  // The lowest byte is red, then green, then blue: 0xFF8000 gives red 0, green 0.5 and blue 1. The
  // top byte is ignored.
  gl.glClearColor(static_cast<float>(_background & 0xFF) / 255,
                  static_cast<float>((_background >> 8) & 0xFF) / 255,
                  static_cast<float>((_background >> 16) & 0xFF) / 255, 1);
  gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl.glEnable(GL_DEPTH_TEST);
  // Applied from right to left: the view brings a scene point before the camera, then the
  // projection takes it to clip space.
  const QMatrix4x4 transform = _camera.Projection(_width, _height) * _camera.View();
  const int colored = ShapeScene::kFloatsPerColoredVertex * sizeof(float);
  const int faced = ShapeScene::kFloatsPerFaceVertex * sizeof(float);
  const int meshed = ReliefMesh::kFloatsPerVertex * sizeof(float);

  litProgram->bind();
  litProgram->setUniformValue("transform", transform);
  litProgram->setUniformValue("sun", _sun);
  // Texture unit 0, the one `texture->bind(0)` uses below; the two numbers must match.
  litProgram->setUniformValue("picture", 0);
  litProgram->enableAttributeArray(kPosition);
  litProgram->enableAttributeArray(kNormal);
  Surface& relief = _coarse ? *coarseRelief : *fineRelief;
  if (relief.corners.count > 0) {
    litProgram->setUniformValue("textured", texture != nullptr);
    litProgram->setUniformValue("twoSided", false);
    // With the colour array still disabled, this one grey stands for every vertex; the shader uses
    // it only when there is no texture.
    litProgram->setAttributeValue(kColor, QVector3D(0.75f, 0.75f, 0.75f));
    if (texture) texture->bind(0);
    relief.corners.vertices.bind();
    litProgram->enableAttributeArray(kTexture);
    // Offsets and stride are in bytes and must follow the vertex layout of ReliefMesh: position at
    // float 0, normal at 3, texture at 6. They refer to the vertex buffer bound at this moment.
    litProgram->setAttributeBuffer(kPosition, GL_FLOAT, 0, 3, meshed);
    litProgram->setAttributeBuffer(kNormal, GL_FLOAT, 3 * sizeof(float), 3, meshed);
    litProgram->setAttributeBuffer(kTexture, GL_FLOAT, 6 * sizeof(float), 2, meshed);
    relief.indices.bind();
    // The ground lies a step deeper than it is: lines and points set on it are drawn over it,
    // not half hidden where the depths of a line and of a triangle round apart.
    gl.glEnable(GL_POLYGON_OFFSET_FILL);
    gl.glPolygonOffset(1, 1);
    // With an index buffer bound, the null pointer means an offset of 0 into it, not an address.
    gl.glDrawElements(GL_TRIANGLES, relief.corners.count, GL_UNSIGNED_INT, nullptr);
    // Switched off again so that the faces below keep their true depth.
    gl.glDisable(GL_POLYGON_OFFSET_FILL);
    relief.indices.release();
    relief.corners.vertices.release();
    litProgram->disableAttributeArray(kTexture);
    if (texture) texture->release(0);
  }
  // Faces have no indices: each three vertices in a row make a triangle, with its own normal and
  // colour in place of texture coordinates.
  if (faces->count > 0) {
    litProgram->setUniformValue("textured", false);
    litProgram->setUniformValue("twoSided", true);
    faces->vertices.bind();
    litProgram->enableAttributeArray(kColor);
    litProgram->setAttributeBuffer(kPosition, GL_FLOAT, 0, 3, faced);
    litProgram->setAttributeBuffer(kNormal, GL_FLOAT, 3 * sizeof(float), 3, faced);
    litProgram->setAttributeBuffer(kColor, GL_FLOAT, 6 * sizeof(float), 3, faced);
    gl.glDrawArrays(GL_TRIANGLES, 0, faces->count);
    // The arrays are disabled after use so that a later draw does not read from a buffer laid out
    // for this one.
    litProgram->disableAttributeArray(kColor);
    faces->vertices.release();
  }
  litProgram->disableAttributeArray(kPosition);
  litProgram->disableAttributeArray(kNormal);
  litProgram->release();

  plainProgram->bind();
  plainProgram->setUniformValue("transform", transform);
  plainProgram->enableAttributeArray(kPosition);
  plainProgram->enableAttributeArray(kColor);
  // Without this, desktop OpenGL ignores the gl_PointSize written by the vertex shader.
  gl.glEnable(kProgramPointSize);
  gl.glLineWidth(2);
  // Both kinds share one vertex layout and differ only in the mode: GL_LINES takes vertices in
  // pairs, GL_POINTS singly. Points come last, after the lines they may sit on.
  for (const auto& [buffer, mode] :
       {std::pair{lines.get(), GL_LINES}, std::pair{points.get(), GL_POINTS}}) {
    if (buffer->count == 0) continue;
    buffer->vertices.bind();
    plainProgram->setAttributeBuffer(kPosition, GL_FLOAT, 0, 3, colored);
    plainProgram->setAttributeBuffer(kColor, GL_FLOAT, 3 * sizeof(float), 3, colored);
    gl.glDrawArrays(mode, 0, buffer->count);
    buffer->vertices.release();
  }
  plainProgram->disableAttributeArray(kPosition);
  plainProgram->disableAttributeArray(kColor);
  plainProgram->release();

  // Reads the pixels back while the context is still current, with the top row first as QImage
  // expects.
  QImage picture = frame->toImage();
  frame->release();
  // RGB32 has no transparency, so the image is opaque whatever the frame buffer's alpha held.
  return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace view3d
