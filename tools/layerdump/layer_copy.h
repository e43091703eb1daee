#pragma once

class TGIS_LayerVector;

namespace layerdump {

// Saves the features of `_source` (open) into `_target` (a layer of the output's format at its
// path, not yet open) through the target's writer, as the engine exports a layer: every shape
// with its field values, the target taking the source's coordinate system. A target of the
// source's own format also takes its code page, as saving the source in place would keep it.
// Raises what the writer raises.
void CopyLayer(TGIS_LayerVector& _source, TGIS_LayerVector& _target);

}  // namespace layerdump
