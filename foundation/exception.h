#pragma once

#include <exception>
#include <string>

// The one exception class through which the engine reports failures it does not handle itself.
// The message is a text from the message table (or a fixed numbered text) in which the first
// fitting placeholder takes RefString and the other RefCode.
class EGIS_Exception : public std::exception {
 public:
  EGIS_Exception(const std::string& message, const std::string& refstring, int refcode);
  // The message is `message` formatted as above, CR LF and the caught exception's text as it is.
  EGIS_Exception(const std::string& message, const std::string& refstring, int refcode,
                 const std::exception& inner);

  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const { return FMessage; }
  int ErrNo() const { return FErrNo; }
  const std::string& RefString() const { return FRefString; }
  int RefCode() const { return FRefCode; }

 private:
  std::string FMessage;
  int FErrNo = 0;
  std::string FRefString;
  int FRefCode = 0;
};
