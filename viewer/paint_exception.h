#pragma once

#include <exception>
#include <string>

#include "foundation/exception.h"

// A layer's failure while it painted, charted or labelled: the draw reports it and goes on.
class EGIS_PaintException : public EGIS_Exception {
 public:
  // "0180 ..." filled with the layer's name and the wrapped exception's message; reference empty,
  // code 0.
  EGIS_PaintException(const std::string& _layer, const std::exception& _error);

  const std::string& Layer() const { return FLayer; }
  const std::string& ExceptionMessage() const { return FExceptionMessage; }

 private:
  std::string FLayer;
  std::string FExceptionMessage;
};
