#pragma once

#include <QImage>
#include <QVector3D>
#include <cstdint>
#include <memory>

#include "viewer/view3d/relief_mesh.h"
#include "viewer/view3d/scene_camera.h"
#include "viewer/view3d/shape_scene.h"

class QOffscreenSurface;
class QOpenGLBuffer;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QOpenGLShaderProgram;
class QOpenGLTexture;

namespace view3d {

// Draws a scene through OpenGL into pictures: the relief (or a flat base) with the map as its
// texture, lit by the sun, and the shapes' points, lines and faces. It renders off the screen,
// into a frame buffer of its own context, so that a window, a printer or a test takes the same
// picture.
class SceneRenderer {
 public:
  // The OpenGL version the renderer needs.
  static constexpr int kMajorVersion = 2;
  static constexpr int kMinorVersion = 1;

  // Raises "0300" when no OpenGL context of the needed version starts, it has no frame buffers
  // or its driver refuses the renderer's programs.
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // The largest side of a texture the driver takes.
  int MaxTextureSize() const { return maxTextureSize; }

  // The relief at two levels of detail: `_fine` for still pictures, `_coarse` for the pictures
  // drawn while the camera moves. An empty fine mesh draws the flat base over `_base` (scene
  // units, at height 0) at both levels.
  void SetRelief(const ReliefMesh& _fine, const ReliefMesh& _coarse, const TGIS_Extent& _base);
  // The map draped over the relief, row 0 at the north; a null picture leaves it grey.
  void SetTexture(const QImage& _picture);
  void SetShapes(const ShapeScene& _shapes);

  // The scene from `_camera` at `_width` x `_height` pixels, lit from `_sun` (a unit vector
  // toward it), over the background colour (red + green * 256 + blue * 65536).
  QImage Render(int _width, int _height, const SceneCamera& _camera, const QVector3D& _sun,
                uint32_t _background, bool _coarse = false);

 private:
  struct Buffer;
  struct Surface;
  class Current;

  void Upload(Buffer& _buffer, const std::vector<float>& _vertices);
  void Upload(Surface& _surface, const std::vector<float>& _vertices,
              const std::vector<uint32_t>& _indices);

  std::unique_ptr<QOpenGLContext> context;
  std::unique_ptr<QOffscreenSurface> surface;
  std::unique_ptr<QOpenGLFramebufferObject> frame;
  std::unique_ptr<QOpenGLShaderProgram> litProgram;
  std::unique_ptr<QOpenGLShaderProgram> plainProgram;
  std::unique_ptr<QOpenGLTexture> texture;
  std::unique_ptr<Surface> fineRelief;
  std::unique_ptr<Surface> coarseRelief;
  std::unique_ptr<Buffer> points;
  std::unique_ptr<Buffer> lines;
  std::unique_ptr<Buffer> faces;
  int maxTextureSize = 0;
};

}  // namespace view3d
