/*
 * Writes a shape out in the interchange forms by handing it to functions from the installed shape
 * operation hooks. Each export looks its hook up anew on every call, raises an error naming the
 * operation when the entry is empty, and otherwise passes the shape on unchanged.
 */
#include "shapes/shape.h"
#include "shapes/shape_operation_hooks.h"

std::string TGIS_Shape::ExportToWKT() const {
  const auto hook = shapes::InstalledShapeOperationHooks().ExportToWKT;
  // Must not return, since the hook is called next without another check.
  if (!hook) shapes::RaiseShapeOperationMissing("ExportToWKT");
  return hook(*this);
}

// Shares the ExportToWKT hook, so both give the same text for a shape; only the name in the error
// differs.
std::string TGIS_Shape::ExportToEWKT() const {
  const auto hook = shapes::InstalledShapeOperationHooks().ExportToWKT;
  if (!hook) shapes::RaiseShapeOperationMissing("ExportToEWKT");
  return hook(*this);
}

std::vector<std::uint8_t> TGIS_Shape::ExportToWKB() const {
  const auto hook = shapes::InstalledShapeOperationHooks().ExportToWKB;
  if (!hook) shapes::RaiseShapeOperationMissing("ExportToWKB");
  return hook(*this);
}

// Runs the ExportToWKB hook, which isn't told which of the two forms was asked for.
std::vector<std::uint8_t> TGIS_Shape::ExportToEWKB() const {
  const auto hook = shapes::InstalledShapeOperationHooks().ExportToWKB;
  if (!hook) shapes::RaiseShapeOperationMissing("ExportToEWKB");
  return hook(*this);
}

std::string TGIS_Shape::ExportToJSON() const {
  const auto hook = shapes::InstalledShapeOperationHooks().ExportToJSON;
  if (!hook) shapes::RaiseShapeOperationMissing("ExportToJSON");
  return hook(*this);
}

std::string TGIS_Shape::ExportToGML() const {
  const auto hook = shapes::InstalledShapeOperationHooks().ExportToGML;
  if (!hook) shapes::RaiseShapeOperationMissing("ExportToGML");
  return hook(*this);
}

void TGIS_Shape::ExportToGDO(std::vector<std::uint8_t>& _gdo) const {
  const auto hook = shapes::InstalledShapeOperationHooks().ExportToGDO;
  if (!hook) shapes::RaiseShapeOperationMissing("ExportToGDO");
  hook(*this, _gdo);
}

// ImportFromVAR reads these bytes by the receiving shape's own type and dimension, so both must
// match this shape's.
void TGIS_Shape::ExportToVAR(std::vector<std::uint8_t>& _var) const {
  const auto hook = shapes::InstalledShapeOperationHooks().ExportToVAR;
  if (!hook) shapes::RaiseShapeOperationMissing("ExportToVAR");
  hook(*this, _var);
}
