#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/vector/dxf/dxf_windowed_stream.h"

namespace dxf {

// The form of a drawing-exchange file, told from its first bytes.
enum class FileForm { Ascii, Binary, BinaryR12 };

// Reads a drawing-exchange file group by group (a group code and its value), in the ASCII form
// (two lines per group) or the binary form (a code of two bytes, or of one byte in R12 files, then
// a value whose width the code's range gives). At the end of the data the last group stays. The
// stream is read through windows of its own (the stream's position is its own afterwards).
class GroupReader {
 public:
  // Tells the form from the start of the stream and stands before the first group; texts are
  // decoded in _codePage, whatever code page the stream itself was given.
  GroupReader(TGIS_Stream& _stream, int _codePage);

  FileForm Form() const { return form; }
  // The code page text values are decoded in from here on.
  void SetCodePage(int _codePage);
  bool IsBinary() const { return form != FileForm::Ascii; }

  // Reads the next group; at the end of the data the current group keeps its values. In the
  // ASCII form a group whose code line is no group code (an integer 0 to 1071) is passed over
  // and counted. Raises EConvertError for such a code in the binary form (its value's width is
  // not known) or on the last line, and for a group cut off before its value or inside it.
  void Next();
  // The groups passed over for a code line that is no group code.
  std::int64_t UnreadableCodes() const { return unreadableCodes; }
  int Code() const { return code; }
  const std::string& Value() const { return value; }
  // The value with the blanks that end its line: a long text written in pieces may break its
  // lines after a space, which the text keeps.
  std::string TextValue() const { return value + valueBlanks; }
  // The code matches and the value is empty or equals the current value exactly.
  bool Is(int _code, std::string_view _value) const {
    return code == _code && (_value.empty() || value == _value);
  }
  bool Eof() const { return eof; }
  // Lines read (ASCII) or items read (binary: one per code and one per value), re-reads included.
  std::int64_t LineNo() const { return lineNo; }

  // The value as a real ("." or "," as decimal separator); raises EConvertError when it is no
  // number.
  double Real() const;
  // The value as an integer; raises EConvertError when it is none.
  std::int32_t Integer() const;

  // The stream position after the current group, and a return to such a position (the next Next
  // reads the group stored there).
  std::int64_t Position() const;
  void Seek(std::int64_t _position);
  std::int64_t Size() const { return size; }

 private:
  void nextAscii();
  void nextBinary();
  // The next line whole, however many pieces the stream hands it in.
  void readWholeLine(std::string& _line);
  bool readBytes(void* _buffer, std::int32_t _count);
  void readBinaryString();
  void updateEof();
  // Raises EConvertError: the file ends inside the current group.
  [[noreturn]] void missingValue();

  WindowedStream stream;
  int codePage;
  FileForm form = FileForm::Ascii;
  std::int64_t size = 0;
  bool eof = false;
  std::int64_t lineNo = 0;
  std::int64_t unreadableCodes = 0;
  int code = 0;
  std::string value;
  std::string valueBlanks;
  std::string line;
  std::string piece;
  // A binary number value, kept so that it need not be read back from its text.
  bool hasNumber = false;
  double number = 0;
  // Whether the binary item read since the last group 0 has its handle (group 5).
  bool handleGiven = false;
};

}  // namespace dxf
