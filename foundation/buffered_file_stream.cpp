#include "foundation/buffered_file_stream.h"

TGIS_BufferedFileStream::TGIS_BufferedFileStream(const std::string& _filename,
                                                 TGIS_StreamMode _mode)
    : TGIS_BufferedFileStream(_filename, _mode, nullptr, nullptr) {}

TGIS_BufferedFileStream::TGIS_BufferedFileStream(const std::string& _filename,
                                                 TGIS_StreamMode _mode,
                                                 TGIS_ReadWriteEvent _onread,
                                                 TGIS_ReadWriteEvent _onwrite)
    : TGIS_BufferedStream(std::move(_onread), std::move(_onwrite)),
      FFileName(_filename),
      FFile(std::make_unique<TGIS_FileStream>(_filename, GisStreamModeWord(_mode))) {
  initStream(FFile.get());
  // A file that the first fill of the buffer takes whole gains nothing from reading ahead, and
  // queueing it would cost its opening and closing a hand-over with the read-ahead thread.
  if (_mode == gisStreamRead && Size() > kBufferSize) FFile->SetPatrolRead(true);
}

TGIS_BufferedFileStream::TGIS_BufferedFileStream(std::unique_ptr<TGIS_FileStream> _file,
                                                 TGIS_ReadWriteEvent _onread,
                                                 TGIS_ReadWriteEvent _onwrite)
    : TGIS_BufferedStream(std::move(_onread), std::move(_onwrite)),
      FFileName(_file->FileName()),
      FFile(std::move(_file)) {
  initStream(FFile.get());
}

TGIS_BufferedFileStream::~TGIS_BufferedFileStream() {
  try {
    Flush();
  } catch (...) {
    // Nothing can be reported from a destructor; Flush is the way to learn of a failed write.
  }
}
