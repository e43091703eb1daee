/*
 * Builds the test pictures: pixels computed by formula, written as PPM for cjpeg to turn into a
 * JPEG, and the world file that places a picture on the map.
 */
#include "tests/formats/picture_layer_fixtures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace picture_test {

QImage SmoothPicture(int _width, int _height) {
  QImage image(_width, _height, QImage::Format_RGB32);
  for (int y = 0; y < _height; ++y)
    for (int x = 0; x < _width; ++x) {
      const double dx = x - _width / 2.0;
      const double dy = y - _height / 2.0;
      const bool disc = dx * dx + dy * dy < (_height / 4.0) * (_height / 4.0);
      // The divisor is at least 1, so a picture one pixel wide gives red 20; at width 480 red runs
      // from 20 to 220.
      const int r = 20 + 200 * x / std::max(_width - 1, 1);
      const int g = 30 + 180 * y / std::max(_height - 1, 1);
      const int b = disc ? 230 : 60;
      image.setPixel(x, y, qRgb(r, g, b));
    }
  return image;
}

std::string WriteJpeg(const std::string& _path, int _width, int _height) {
  // Full-resolution chroma, so that decoders that upsample chroma differently agree.
  const std::string ppm = _path + ".ppm";
  SmoothPicture(_width, _height).save(QString::fromStdString(ppm), "PPM");
  const std::string command = "cjpeg -quality 95 -sample 1x1 -outfile '" + _path + "' '" + ppm + "'";
  if (std::system(command.c_str()) != 0) return {};
  std::remove(ppm.c_str());
  return _path;
}

void WriteWorld(const std::string& _path, double _size, double _x, double _y) {
  // The row step is negative because map y grows upwards while rows run down.
  std::ofstream(_path) << _size << "\n0\n0\n" << -_size << "\n" << _x << "\n" << _y << "\n";
}

}  // namespace picture_test
