#pragma once

// The dialog in which the user chooses the files to add as layers.

#include <string>
#include <vector>

class QWidget;

// Opens on `folder` showing the layer files ("*.tif;*.jpg;*.png;*.shp;*.dgn;*.dxf;*.dwg"), several
// of which may be chosen; returns the files chosen, empty when the user cancels. The file-name box
// takes a pattern too: one typed and confirmed ("*.shp", "*.dxf;*.dwg") becomes the dialog's
// filter. A typed name that names no file is said in a message. In both cases the dialog stays
// open.
std::vector<std::string> AskLayerFiles(QWidget* parent, const std::string& folder);
