#pragma once

#include <stdexcept>

// A text that is no number (or no valid value of the asked type) in a conversion routine.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A variant value that cannot be converted to the asked kind. Callers that only care that a
// conversion failed catch EConvertError.
class EVariantError : public EConvertError {
 public:
  using EConvertError::EConvertError;
};
