#pragma once

// The copy every projection class needs, written once: a class derives from
// geodesy::ProjectionClass<itself, its parent> and gets CreateCopy, which makes a new object of
// the class with the same code and name and the class defaults.

#include <memory>

#include "geodesy/projection.h"

namespace geodesy {

template <class Self, class Parent = TGIS_CSProjAbstract>
class ProjectionClass : public Parent {
 public:
  using Parent::Parent;

  std::unique_ptr<TGIS_CSProjAbstract> CreateCopy() const override {
    return std::make_unique<Self>(this->EPSG(), this->WKT());
  }
};

}  // namespace geodesy
