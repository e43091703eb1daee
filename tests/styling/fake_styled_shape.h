/*
 * Gives styling code a shape whose state a test sets directly: reads come from the public map, and
 * the first styled write hands over a section that the shape then owns. LocalParams and OwnParams
 * both look at that one pointer, so they cannot disagree.
 */
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "styling/params_section_vector.h"
#include "styling/styled_shape.h"

// A shape with attribute values and, after its first styled write, a section of its own.
class FakeStyledShape : public styling::StyledShape {
 public:
  std::map<std::string, TGIS_Variant> fields;
  std::unique_ptr<TGIS_ParamsSectionVector> own;
  FakeStyledShape* parent = nullptr;
  bool failReads = false;

  TGIS_Variant GetFieldEx(const std::string& _name) const override {
    // Lets a test check callers against a read that throws; an unknown name, by contrast, yields a
    // default-constructed variant.
    if (failReads) throw std::runtime_error("shape without layer");
    const auto it = fields.find(_name);
    return it == fields.end() ? TGIS_Variant() : it->second;
  }
  styling::StyledShape* ParentShape() const override { return parent; }
  bool LocalParams() const override { return own != nullptr; }
  TGIS_ParamsSectionVector* OwnParams() const override { return own.get(); }
  void SetParamsInternal(std::unique_ptr<TGIS_ParamsSectionVector> _section) override {
    own = std::move(_section);
  }
};
