#pragma once

#include <memory>
#include <string>

#include "foundation/buffered_stream.h"
#include "foundation/file_stream.h"

// A buffered stream over a file of its own, opened in one of the engine's modes: gisStreamRead
// reads an existing file and puts it on the read-ahead queue when it is larger than the buffer; gisStreamCreate creates or
// truncates one; gisStreamAppend opens an existing file for reading and writing at position 0.
class TGIS_BufferedFileStream : public TGIS_BufferedStream {
 public:
  // Raises EGIS_Exception whose text begins "0030 Error during mapping file" with the path and
  // code 0, then the operating system's message and error number, when the file cannot be opened.
  TGIS_BufferedFileStream(const std::string& _filename, TGIS_StreamMode _mode);
  TGIS_BufferedFileStream(const std::string& _filename, TGIS_StreamMode _mode,
                          TGIS_ReadWriteEvent _onread, TGIS_ReadWriteEvent _onwrite);
  // Over a file already open (for instance a save's temporary file, foundation/file_save.h).
  TGIS_BufferedFileStream(std::unique_ptr<TGIS_FileStream> _file, TGIS_ReadWriteEvent _onread,
                          TGIS_ReadWriteEvent _onwrite);
  // Writes the pending bytes (a failure is lost here: call Flush first to see it), then closes
  // the file, which first takes it off the read-ahead queue.
  ~TGIS_BufferedFileStream() override;

  const std::string& Path() const { return FFileName; }
  // Whether the file is on the read-ahead queue while the stream is open.
  bool ReadsAhead() const { return FFile->PatrolRead(); }

 private:
  std::string FFileName;
  std::unique_ptr<TGIS_FileStream> FFile;
};
