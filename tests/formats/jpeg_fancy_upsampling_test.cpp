// Interpolated chroma against libjpeg's own: libjpeg decodes each picture three times, to its
// component planes as stored (raw data), to Y, Cb and Cr interpolated to full size and to red,
// green and blue; the planes, laid out as the decoder stores its rows, must interpolate to exactly
// libjpeg's samples, and the rows handed out must be its colours.
#include "formats/raster/jpeg/jpeg_fancy_upsampling.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "formats/raster/jpeg/jpeg_row_converter.h"

namespace {

struct Sampling {
  int h, v;  // of the luminance; the chroma is sampled 1 × 1
};

// A picture of gradients, sharp edges in every component and some noise, coded at quality 85.
std::vector<unsigned char> Encode(int _w, int _h, Sampling _s, std::mt19937& _rng) {
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(_w);
  c.image_height = static_cast<JDIMENSION>(_h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  c.comp_info[0].h_samp_factor = _s.h;
  c.comp_info[0].v_samp_factor = _s.v;
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(_w) * 3);
  const int edgeX = static_cast<int>(_rng() % static_cast<unsigned>(_w));
  for (int y = 0; y < _h; ++y) {
    for (int x = 0; x < _w; ++x) {
      row[3 * x] = static_cast<unsigned char>(x > edgeX ? 230 : 20);
      row[3 * x + 1] = static_cast<unsigned char>((x * 5 + y * 3) % 256);
      row[3 * x + 2] = static_cast<unsigned char>(y % 7 < 3 ? _rng() % 256 : 128);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<unsigned char> bytes(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

struct Planes {
  std::vector<std::vector<unsigned char>> samples;  // Y, Cb, Cr
  std::vector<int> width;
};

Planes Raw(const std::vector<unsigned char>& _jpeg) {
  jpeg_decompress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, _jpeg.data(), static_cast<unsigned long>(_jpeg.size()));
  jpeg_read_header(&c, TRUE);
  c.raw_data_out = TRUE;
  jpeg_start_decompress(&c);
  Planes p;
  for (int ci = 0; ci < 3; ++ci) {
    p.width.push_back(static_cast<int>(c.comp_info[ci].width_in_blocks) * DCTSIZE);
    const int rows = (static_cast<int>(c.comp_info[ci].height_in_blocks) + 2) * DCTSIZE * 2;
    p.samples.emplace_back(static_cast<size_t>(p.width.back()) * rows);
  }
  int done[3] = {0, 0, 0};
  while (c.output_scanline < c.output_height) {
    std::vector<JSAMPROW> rows[3];
    JSAMPARRAY planes[3];
    for (int ci = 0; ci < 3; ++ci) {
      const int n = c.comp_info[ci].v_samp_factor * DCTSIZE;
      for (int r = 0; r < n; ++r)
        rows[ci].push_back(&p.samples[ci][static_cast<size_t>(done[ci] + r) * p.width[ci]]);
      planes[ci] = rows[ci].data();
      done[ci] += n;
    }
    jpeg_read_raw_data(&c, planes, static_cast<JDIMENSION>(c.max_v_samp_factor * DCTSIZE));
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  return p;
}

std::vector<unsigned char> Interpolated(const std::vector<unsigned char>& _jpeg,
                                        J_COLOR_SPACE _space = JCS_YCbCr) {
  jpeg_decompress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, _jpeg.data(), static_cast<unsigned long>(_jpeg.size()));
  jpeg_read_header(&c, TRUE);
  c.out_color_space = _space;
  jpeg_start_decompress(&c);
  std::vector<unsigned char> samples(static_cast<size_t>(c.output_width) * c.output_height * 3);
  while (c.output_scanline < c.output_height) {
    JSAMPROW r = &samples[static_cast<size_t>(c.output_scanline) * c.output_width * 3];
    jpeg_read_scanlines(&c, &r, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  return samples;
}

// Picture row `_y` as the decoder stores it: pairs (Y, Cb, Y, Cr) when chroma is subsampled
// across, else triples, the chroma repeated; with the MCU's padding columns after the picture.
std::vector<unsigned char> StoredRow(const Planes& _p, Sampling _s, int _w, int _y) {
  const int padded = _w + 16;
  std::vector<unsigned char> row(static_cast<size_t>(padded) * (_s.h == 2 ? 2 : 3));
  const int j = _y / _s.v;
  for (int x = 0; x < padded; ++x) {
    const auto at = [&](int _c, int _col, int _line) {
      return _col < _p.width[_c] ? _p.samples[_c][static_cast<size_t>(_line) * _p.width[_c] + _col]
                                 : static_cast<unsigned char>(0);
    };
    const unsigned char y = at(0, x, _y), cb = at(1, x / _s.h, j), cr = at(2, x / _s.h, j);
    if (_s.h == 2) {
      row[2 * x] = y;
      row[2 * x + 1] = x % 2 == 0 ? cb : cr;
    } else {
      row[3 * x] = y;
      row[3 * x + 1] = cb;
      row[3 * x + 2] = cr;
    }
  }
  return row;
}

TEST(JpegFancyUpsampling, ChromaIsInterpolatedExactlyAsLibjpegDoes) {
  std::mt19937 rng(7);
  const struct {
    int w, h;
  } sizes[] = {{5, 3},  {6, 7},  {37, 29},  {64, 48}, {101, 77},
               {17, 1}, {3, 40}, {130, 33}, {301, 19}};
  for (const Sampling s : {Sampling{2, 2}, Sampling{2, 1}, Sampling{1, 2}}) {
    for (const auto& size : sizes) {
      // Chroma of one or two samples across libjpeg repeats (the decoder never asks for it).
      if (s.h == 2 && (size.w + 1) / 2 <= 2) continue;
      SCOPED_TRACE(testing::Message() << s.h << "x" << s.v << " " << size.w << "x" << size.h);
      const std::vector<unsigned char> jpeg = Encode(size.w, size.h, s, rng);
      const Planes planes = Raw(jpeg);
      const std::vector<unsigned char> expected = Interpolated(jpeg);
      const std::vector<unsigned char> rgb = Interpolated(jpeg, JCS_RGB);
      const int chromaRows = (size.h + s.v - 1) / s.v;
      int wrong = 0;
      for (int y = 0; y < size.h; ++y) {
        const std::vector<unsigned char> row = StoredRow(planes, s, size.w, y);
        std::vector<unsigned char> neighbour;
        JpegChromaRows rows;
        rows.row = row.data();
        rows.bytesPerPixel = s.h == 2 ? 2 : 3;
        rows.pixelBytes = s.h == 2 ? 2 : 3;
        rows.chromaWidth = (size.w + s.h - 1) / s.h;
        if (s.v == 2) {
          const int j = y / 2;
          rows.neighbourBelow = y % 2 == 1;
          const int k = std::clamp(rows.neighbourBelow ? j + 1 : j - 1, 0, chromaRows - 1);
          if (k != j) neighbour = StoredRow(planes, s, size.w, rows.neighbourBelow ? y + 1 : y - 1);
          rows.neighbour = k == j ? row.data() : neighbour.data();
        }
        // Whole rows, and the row's right part from an odd column.
        const int first = y % 3 == 0 ? size.w / 2 | 1 : 0;
        if (first >= size.w) continue;
        // Triples, and pixels of four bytes (Y, Cb, unused, Cr), which go several at a time.
        for (const int stride : {3, 4}) {
          std::vector<unsigned char> got(static_cast<size_t>(size.w) * stride);
          JpegUpsampleChroma(rows, first, size.w - first, got.data(), stride);
          for (int p = 0; p < size.w - first; ++p)
            for (int c = 0; c < 3; ++c)
              if (got[stride * p + (c == 2 ? stride - 1 : c)] !=
                      expected[(static_cast<size_t>(y) * size.w + first + p) * 3 + c] &&
                  ++wrong < 4)
                ADD_FAILURE() << "row " << y << " pixel " << first + p << " sample " << c
                              << " stride " << stride;
        }
        // Rows handed out: interpolated and converted (in one pass where the machine has one) as
        // libjpeg converts them to red, green and blue.
        JpegRowRequest request{};
        request.row = row.data();
        request.bytesPerPixel = rows.bytesPerPixel;
        request.scale = 1;
        request.first = first;
        request.count = size.w - first;
        request.fancy = true;
        request.chromaNeighbour = rows.neighbour;
        request.neighbourBelow = rows.neighbourBelow;
        request.chromaWidth = rows.chromaWidth;
        std::vector<unsigned char> bgr(static_cast<size_t>(size.w) * 3);
        ASSERT_EQ(JpegConvertRow(request, bgr.data()), 3 * request.count);
        for (int p = 0; p < size.w - first; ++p)
          for (int c = 0; c < 3; ++c)
            if (bgr[3 * p + 2 - c] != rgb[(static_cast<size_t>(y) * size.w + first + p) * 3 + c] &&
                ++wrong < 4)
              ADD_FAILURE() << "row " << y << " pixel " << first + p << " colour " << c;
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

}  // namespace
