#pragma once

// Which back end a device factory builds.
enum TGIS_GdiType : int { gisGDI32 = 0, gisGDIPLUS = 1 };

// Which of its targets the viewer is painting; for information only.
enum TGIS_Device : int {
  gisDeviceUnknown = 0,
  gisDeviceWindow = 1,
  gisDeviceDC = 2,
  gisDeviceBitmap = 3,
  gisDeviceGhost = 4,
  gisDeviceGhostLabel = 5,
  gisDeviceGhostChart = 6,
  gisDeviceTransparent = 7,
  gisDeviceBigImage = 8,
  gisDeviceMetafile = 9
};
