#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/stream.h"

// A TGIS_Stream over another byte stream (not owned) with one 4,096-byte read buffer and one
// 4,096-byte write buffer. Byte-by-byte reads are served from the read buffer; reads of 4,096
// bytes or more and writes of more than 2,730 bytes go straight to the underlying stream; a Seek
// into the bytes already buffered moves only an index.
//
// Bytes accepted by Write may wait in the write buffer until the next Read, Seek, Flush,
// FlushBuffer or the destruction. Call Flush before the end to learn of a failed write: a
// destructor cannot raise, so a failure of the final flush in the destructor is lost.
class TGIS_BufferedStream : public TGIS_Stream {
 public:
  static constexpr int32_t kBufferSize = 4096;
  // Writes above two thirds of the buffer bypass it.
  static constexpr int32_t kLargestBufferedWrite = kBufferSize * 2 / 3;
  // The last bytes of a block stay readable after the next block is read, so that a reader may
  // step back over them (a line cut before a character split between two blocks) without a
  // seek of the underlying stream, which a pipe could not serve.
  static constexpr int32_t kReadBehind = 4;

  explicit TGIS_BufferedStream(TGIS_BaseStream* _stream);
  TGIS_BufferedStream(TGIS_BaseStream* _stream, TGIS_ReadWriteEvent _onread,
                      TGIS_ReadWriteEvent _onwrite);
  ~TGIS_BufferedStream() override;

  // OnRead sees the bytes that were read, with their count, whenever at least one came.
  int32_t Read(void* buffer, int32_t count) override;
  // Accepts all `count` bytes (pending or written) or raises GIS_RS_ERR_FILEWRITE. OnWrite sees
  // a copy of the bytes and may change it; the caller's buffer is never changed.
  int32_t Write(const void* buffer, int32_t count) override;
  // Flushes pending bytes. A target below 0 or beyond the 64-bit range raises
  // GIS_RS_ERR_BAD_CALL.
  int64_t Seek(int64_t offset, TGIS_SeekOrigin origin) override;
  int64_t Position() override { return FPosition - (iReadBufferSize - iReadBufferPos); }
  // The size at opening, grown by writes beyond it, and cut to where a read found the end of
  // the data when the file was shortened while open.
  int64_t Size() override { return FSize; }
  bool Eof() override { return Position() >= FSize; }
  std::string StreamName() const override;

  // Writes the pending bytes and cuts the underlying stream at the position.
  void Truncate() override;
  // Writes the pending bytes; raises GIS_RS_ERR_FILEWRITE when they cannot all be written.
  void Flush();
  // Writes the pending bytes, then moves to position 0 with an empty read buffer.
  void FlushBuffer();

 protected:
  // For streams that open their underlying stream after construction.
  TGIS_BufferedStream(TGIS_ReadWriteEvent _onread, TGIS_ReadWriteEvent _onwrite);
  // Takes the underlying stream and its size and position.
  void initStream(TGIS_BaseStream* _stream);
  bool peekBuffered(const uint8_t*& data, int32_t& available) override;
  void consumeBuffered(int32_t count) override { iReadBufferPos += count; }

 private:
  bool fillReadBuffer();
  // A read of the underlying stream at FPosition brought nothing.
  void metEndOfData();
  void emptyReadBuffer() { iReadBufferPos = iReadBufferSize = 0; }
  void writeBuffered(const uint8_t* bytes, int32_t n);
  void flushWriteBuffer();

  TGIS_BaseStream* FStream = nullptr;
  int64_t FPosition = 0;
  int64_t FSize = 0;
  int64_t oldPosition = -1;  // -1: the next write places the underlying stream first
  int32_t iReadBufferPos = 0;
  int32_t iReadBufferSize = 0;
  int32_t iWriteBufferSize = 0;
  std::vector<uint8_t> arReadBuffer;
  std::vector<uint8_t> arWriteBuffer;
};
