#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/pixel_buffer.h"
#include "foundation/point.h"
#include "foundation/scan_converter.h"
#include "foundation/shared_types.h"
#include "formats/raster/layer_pixel.h"

class TGIS_ShapePolygon;

// A part of the source plane that a request reads and meshes as one. A geographic picture is cut
// where the viewer's map is cut (half a turn from its central meridian) and where the viewer's
// world of longitudes ends, so that no cell of the mesh jumps across the map: its longitudes plus
// `turn` (whole turns) are those the viewer's conversion takes. The mesh keeps off the cuts that
// bound the part (`westCut`, `eastCut`; infinite where there is none), while the work raster
// reaches its margin of source pixels beyond them, for the lookups beside a cut.
struct T_TransPiece {
  TGIS_Extent area{};
  double turn = 0;
  double westCut = -std::numeric_limits<double>::infinity();
  double eastCut = std::numeric_limits<double>::infinity();
};

// What one request of a warping object fixed: the source area and its work raster, the cell
// mesh over it and the numbering of output pixels. iowidth = ioheight = 0 means nothing to fill.
struct T_TransRequest {
  // Source pixel rectangle to read (inclusive).
  TRect in_img_rect{};
  int32_t iowidth = 0;
  int32_t ioheight = 0;
  // Highest cell row and column of the mesh.
  int32_t prows_max = 0;
  int32_t pcols_max = 0;
  // Cell size of the mesh in image-plane units.
  double cx = 0;
  double cy = 0;
  // Source area in the image plane (the work raster's), and the part of it the mesh covers.
  TGIS_Extent ur_up_extent{};
  TGIS_Extent mesh{};
  // Image-plane units per work-raster pixel.
  double w = 0;
  double h = 0;
  // Requested output extent and the size of one output pixel.
  TGIS_Extent r_p_extent{};
  double pw = 0;
  double ph = 0;
  // Origin of the output numbering, highest output row and column a cell may cover, and the
  // target's first column and row in that numbering. Counted in 64 bits: far enlarged, the source
  // area spans more output pixels than 32 bits hold.
  double dxx = 0;
  double dyy = 0;
  int64_t maxrow_out = 0;
  int64_t maxcol_out = 0;
  int64_t ix = 0;
  int64_t iy = 0;
  // Output pixels per projected source pixel, each at most 1.
  double zoomX = 1;
  double zoomY = 1;
  double veryClose = 1e-11;
  // Whether the conversion keeps the mesh's turning sense (1) or mirrors it (-1) over the piece,
  // from its middle; 0 when that cannot be told. A cell turned the other way jumps across the
  // map (a seam) rather than mirroring.
  int orientation = 0;
};

// The warping of a pixel layer's picture into the viewer: the plane rotation of a mirrored or
// rotated world file, the active rectification, the change of coordinate system and the viewer's
// rotation. Only the corners of a coarse cell mesh (about 10 x 3 work-raster pixels a cell) go
// through the conversion; each mapped cell is split into two triangles with affine maps back into
// the work raster, and the fills interpolate bilinearly there; a grid filters the source pixels
// with data under the cell (see ReductionKernel).
//
// One object serves one request (or the bands of one drawing) on one layer, which it writes
// into (rotation centre, decoding zoom): two objects must not work on one layer at once.
class T_TransClass {
 public:
  using Corners = std::array<TGIS_Point, 4>;

  explicit T_TransClass(TGIS_LayerPixel& _layer);
  ~T_TransClass();
  T_TransClass(const T_TransClass&) = delete;
  T_TransClass& operator=(const T_TransClass&) = delete;

  // A point of the image plane in the viewer's output space (a longitude of the piece being
  // filled taken by its turn); sets RangeError when it could not be placed (beyond ±1e30).
  TGIS_Point ProjectPoint(const TGIS_Point& _ptg);
  bool RangeError = false;
  // An image-plane extent in the viewer's coordinate system (before the viewer's rotation): a
  // geographic picture's as the union of its pieces' (see Pieces); without a viewer the layer's
  // own extent, whatever is given.
  TGIS_Extent ProjectExtent(const TGIS_Extent& _extent);
  // The inverse: coordinate system, then rectification, then plane rotation are undone, in the
  // reverse of ProjectExtent's order. Without a viewer only the plane and the rectification.
  TGIS_Extent UnprojectExtent(const TGIS_Extent& _extent);

  // Fixes the source pieces for `_extent` (output space) drawn into `_width` x `_height`
  // pixels, and prepares the first: its source area, work raster and mesh. A grid's request
  // (`_gridReach`) keeps every source pixel in its work raster, as far as memory allows, and
  // reaches that many source pixels further on each side, for the filter of cells at the
  // request's edge.
  void PrepareRequest(const TGIS_Extent& _extent, int32_t _width, int32_t _height,
                      const TGIS_Point* _gridReach = nullptr);
  // The pieces of the last request and the preparation of one of them.
  int32_t PieceCount() const { return static_cast<int32_t>(pieces.size()); }
  void PreparePiece(int32_t _piece);
  // An image-plane extent cut into its pieces: one, whole, unless the layer is a geographic
  // picture warped into another system.
  std::vector<T_TransPiece> Pieces(const TGIS_Extent& _extent) const;
  // The cells per source pixel (at most 1) of `_extent` drawn into `_width` x `_height` cells,
  // along the source's columns and rows, from the source pixels under the outline of the extent
  // (see raster::ReductionScales).
  TGIS_Point ReductionScales(const TGIS_Extent& _extent, int32_t _width, int32_t _height);
  // A point of the output space in the image plane, through the full conversion (the inverse of
  // ProjectPoint); a longitude within half a turn of a geographic picture's middle.
  TGIS_Point SourcePlane(const TGIS_Point& _output);
  const T_TransRequest& Request() const { return req; }

  // The cutting mask of a target: cells (column, row counted from the target's bottom) holding 0
  // lie inside the polygon or on its outline. Null without a cutting polygon in use.
  void BuildCutMask(const TGIS_Extent& _extent, int32_t _width, int32_t _height);
  const foundation::ByteGrid* CutMask() const { return cutMask.get(); }
  const TGIS_ShapePolygon* CuttingPolygon() const { return cutpolygon; }

  // The mesh: corners (lower left, upper left, upper right, lower right) of cell (row, column)
  // in the image plane, rows from the bottom.
  Corners CellCorners(int32_t _row, int32_t _column) const;
  // What PrepareCell made of a cell: its triangles map its pixels; it has none (its mapped
  // bounds miss the request, or its window collapsed to a line); or no triangles map it (a
  // corner cannot be placed, or the mapped cell folds past repair).
  enum class CellUse { Usable, Misses, Unmapped };
  // Maps the cell and prepares its triangles.
  CellUse PrepareCell(const Corners& _corners);
  // Whether the triangles of the cell PrepareCell accepted last (its image-plane corners
  // `_corners`) place the middles of its sides, its centre and its quarters' centres within
  // kCellFit work pixels of where the conversion puts them.
  bool CellFits(const Corners& _corners);
  // The four quarters of a cell (image-plane corners in CellCorners' order), each reaching a
  // hundredth of its size into its neighbours so that no pixel falls between them.
  std::array<Corners, 4> SplitCorners(const Corners& _corners) const;
  // How far (work pixels) a cell's triangles may place a point from the conversion, and how
  // often a cell is quartered at most to get there; a quarter that still strays has each of
  // its pixels placed by the conversion, as long as its mapped bounds hold no more than
  // kMostExactPixels output pixels (more is a cell that jumps across the map).
  static constexpr double kCellFit = 1e-3;
  static constexpr int kMaxCellSplits = 6;
  static constexpr int64_t kMostExactPixels = 1 << 16;
  // Output window of the cell PrepareCell accepted last.
  int64_t RowStart() const { return row_start; }
  int64_t RowStop() const { return row_stop; }
  int64_t ColStart() const { return col_start; }
  int64_t ColStop() const { return col_stop; }
  // The centre of target pixel (column, row counted from the bottom) in the local output pixels
  // of the cell PrepareCell accepted last.
  TGIS_Point LocalPoint(int32_t _nk, int32_t _ni) const;
  // A point in the cell's local output pixels to work-raster pixels; false outside both
  // triangles.
  bool CellToSource(const TGIS_Point& _local, TGIS_Point& _source) const;

  // The fills. Extents are in output space, sizes in target pixels. Targets are row 0 at the top.
  // Cells no source pixel reaches keep their values; cells outside the cutting polygon too.
  // FillGrid tells whether it wrote a value into any cell.
  bool FillGrid(TGIS_GridArray& _grid, const TGIS_Extent& _extent, int32_t _width,
                int32_t _height);
  void FillBitmap(TGIS_PixelBuffer& _bitmap, const TGIS_Extent& _extent, int32_t _width,
                  int32_t _height);
  // A drawing band: cleared to black first, then the corrected colours (with the buffer's alpha
  // plane, when it has one, in FillRGBAlpha). The result of the source read: true when it
  // completed or nothing had to be read.
  bool FillRGB(TGIS_PixelBuffer& _band, const TGIS_Extent& _extent, int32_t _width,
               int32_t _height, bool _areaRequested);
  bool FillRGBAlpha(TGIS_PixelBuffer& _band, const TGIS_Extent& _extent, int32_t _width,
                    int32_t _height, bool _areaRequested);

 private:
  using Matrix = std::array<double, 4>;

  void Stop();
  // The viewer's longitudes where its world ends and its map is cut (image-plane units), for
  // a geographic picture (lonTurn > 0).
  void FindCuts();
  // The pieces of the widened source area `_area` (image plane) that a request reads.
  std::vector<T_TransPiece> RequestPieces(const TGIS_Extent& _area) const;
  void AlignSourceExtent(const TGIS_Extent& _e);
  void RaiseZoomToSourcePixels(const TGIS_Extent& _e, int32_t _width, int32_t _height);
  // Whole source pixels in the work raster when the source area's pixels fit kWholePixels.
  void KeepWholePixels(const TGIS_Extent& _e);
  static constexpr double kWholePixels = 1 << 26;
  bool ExtendForTransform(const TGIS_Extent& _x, const TGIS_Extent& _e);
  // The turning sense of the conversion at the middle of the mesh (see T_TransRequest).
  int MappedOrientation();
  bool SameSide(const TGIS_Point& _p, const TGIS_Point& _q);
  bool SplitCell();
  void PullCorner(int _bad, int _good);
  void ComputeMatrices();
  void TriangleMatrix(int _k, double _a, double _b, Matrix& _m) const;

  // Where the pixels the work raster holds lie (see samplePlaces), from the delivered pixels
  // each work column and each work row (from the top) holds, the source delivering its pixels
  // at `_zoom`; a negative entry holds none and keeps its own centre.
  void PlaceSamples(const std::vector<int32_t>& _columns, const std::vector<int32_t>& _rows,
                    double _zoom);
  // The places of the samples of a work raster the layer rendered (RenderToBitmap,
  // RenderToGrid) or read as a band (ReadBand).
  void PlaceRenderedSamples();
  void PlaceBandSamples();
  // A work-raster point as a place among the pixels the work raster holds: their fractional
  // index, which the bilinear lookup takes.
  TGIS_Point AtSamples(const TGIS_Point& _s) const;
  // Prepares each piece of a request in turn and runs `_fill` on those with a work raster.
  template <typename Fill>
  void ForEachPiece(const TGIS_Extent& _extent, int32_t _width, int32_t _height,
                    const TGIS_Point* _gridReach, Fill&& _fill);
  // The walk over the mesh shared by the fills: `_pixel`(target column, output row counted from
  // the target's bottom, work-raster point, its bilinear samples) for each output pixel that a
  // usable cell covers, inside the target and the cutting mask.
  template <typename Pixel>
  void WalkMesh(int32_t _width, int32_t _height, Pixel&& _pixel);
  // One cell of the walk (image-plane corners), split `_depth` times already.
  template <typename Pixel>
  void WalkCell(const Corners& _corners, int _depth, int32_t _width, int32_t _height,
                Pixel& _pixel);
  // The pixels of a cell placed one by one through the conversion: each target pixel within
  // the cell's mapped bounds whose centre the conversion takes into the cell.
  template <typename Pixel>
  void WalkCellExactly(const Corners& _corners, int32_t _width, int32_t _height, Pixel& _pixel);
  // The work-raster point of image-plane point `_plane` and its samples handed to `_pixel` for
  // target pixel (`_nk`, `_ni`), unless it lies off the work raster or the cutting mask.
  template <typename Pixel>
  void Sample(int32_t _nk, int32_t _ni, const TGIS_Point& _source, Pixel& _pixel);

  TGIS_LayerPixel& player;
  TGIS_PaletteEntry internalTransparentColor{};
  bool baseRotation = false;
  const TGIS_ShapePolygon* cutpolygon = nullptr;
  std::unique_ptr<foundation::ByteGrid> cutMask;
  T_TransRequest req;
  // What PrepareRequest fixed for all pieces: the target's size, the zoom the layer's cells give,
  // the pieces and the piece being filled (whose turn ProjectPoint adds).
  int32_t reqWidth = 0;
  int32_t reqHeight = 0;
  bool needWarp = false;
  double cellZoomX = 1;
  double cellZoomY = 1;
  bool gridRequest = false;
  std::vector<T_TransPiece> pieces;
  double turn = 0;
  // A turn of longitude in the picture's units (0 unless it is a geographic picture warped into
  // another system, neither rotated nor rectified), and the viewer's cuts: where its world of
  // longitudes begins and where its map is cut (NaN where it is not), both within a turn.
  double lonTurn = 0;
  double worldWest = 0;
  std::array<double, 2> seams{};
  // A work raster smaller than its source holds the source pixels under its pixels' centres,
  // which lie up to half a source pixel off them: their places in work-raster pixels (columns;
  // rows from the bottom), so that the lookup blends them where they lie. Empty along an axis
  // where they are the centres.
  std::array<std::vector<double>, 2> samplePlaces;

  // The current cell.
  Corners inPoints{};
  Corners trPoints{};
  std::array<int, 3> cwPart{};
  std::array<int, 3> ccwPart{};
  Matrix cwTrMatrix{};
  Matrix ccwTrMatrix{};
  TGIS_Point mpi{};
  TGIS_Point mpt{};
  double scX = 0;
  double cellMinX = 0;
  double cellMinY = 0;
  double lpw = 0;
  double lph = 0;
  int64_t row_start = 0;
  int64_t row_stop = 0;
  int64_t col_start = 0;
  int64_t col_stop = 0;
};
