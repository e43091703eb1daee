#include "foundation/buffered_stream.h"

#include <algorithm>
#include <cstring>

#include "foundation/exception.h"
#include "foundation/resource_text.h"

TGIS_BufferedStream::TGIS_BufferedStream(TGIS_BaseStream* _stream)
    : TGIS_BufferedStream(_stream, nullptr, nullptr) {}

TGIS_BufferedStream::TGIS_BufferedStream(TGIS_BaseStream* _stream, TGIS_ReadWriteEvent _onread,
                                         TGIS_ReadWriteEvent _onwrite)
    : TGIS_Stream(std::move(_onread), std::move(_onwrite)) {
  initStream(_stream);
}

TGIS_BufferedStream::TGIS_BufferedStream(TGIS_ReadWriteEvent _onread, TGIS_ReadWriteEvent _onwrite)
    : TGIS_Stream(std::move(_onread), std::move(_onwrite)) {}

TGIS_BufferedStream::~TGIS_BufferedStream() {
  try {
    flushWriteBuffer();
  } catch (...) {
    // Nothing can be reported from here; Flush is the way to learn of a failed write.
  }
}

void TGIS_BufferedStream::initStream(TGIS_BaseStream* _stream) {
  FStream = _stream;
  FSize = FStream->Size();
  FPosition = std::max<int64_t>(FStream->Position(), 0);  // a pipe has no position: it starts at 0
  oldPosition = -1;
  emptyReadBuffer();
  iWriteBufferSize = 0;
}

std::string TGIS_BufferedStream::StreamName() const {
  return FStream ? FStream->StreamName() : std::string();
}

bool TGIS_BufferedStream::fillReadBuffer() {
  // The buffer grows to a block only as the data left asks for it: a small file (a project
  // opening reads three per layer) takes a buffer of its own size. Past the known end, or for a
  // stream of unknown size, the buffer keeps its size (a block when it has none yet).
  const int64_t left = FSize - FPosition;
  const int32_t wanted = left > 0 && left < kBufferSize ? static_cast<int32_t>(left) : kBufferSize;
  const auto capacity = static_cast<int32_t>(arReadBuffer.size()) - kReadBehind;
  if (arReadBuffer.empty() || (left > 0 && wanted > capacity))
    arReadBuffer.resize(static_cast<size_t>(kReadBehind + wanted));
  const int32_t chunk = static_cast<int32_t>(arReadBuffer.size()) - kReadBehind;
  const int32_t kept = std::min(iReadBufferSize, kReadBehind);
  std::memmove(arReadBuffer.data(), arReadBuffer.data() + iReadBufferSize - kept,
               static_cast<size_t>(kept));
  const int32_t got = std::max(FStream->Read(arReadBuffer.data() + kept, chunk), 0);
  iReadBufferSize = kept + got;
  iReadBufferPos = kept;
  FPosition += got;
  if (got == 0) metEndOfData();
  return got > 0;
}

void TGIS_BufferedStream::metEndOfData() {
  // The file was cut short while open: without this Eof would stay false at its new end.
  FSize = std::min(FSize, FPosition);
}

bool TGIS_BufferedStream::peekBuffered(const uint8_t*& data, int32_t& available) {
  if (OnRead()) return false;
  flushWriteBuffer();
  oldPosition = -1;
  if (iReadBufferPos == iReadBufferSize) fillReadBuffer();
  data = arReadBuffer.data() + iReadBufferPos;
  available = iReadBufferSize - iReadBufferPos;
  return true;
}

int32_t TGIS_BufferedStream::Read(void* buffer, int32_t count) {
  flushWriteBuffer();
  oldPosition = -1;
  const int64_t pos = Position();
  auto* bytes = static_cast<uint8_t*>(buffer);
  int32_t got = 0;
  if (count >= kBufferSize) {
    FStream->Seek(pos, TGIS_SeekOrigin::Beginning);
    got = std::max(FStream->Read(bytes, count), 0);
    FPosition = pos + got;
    emptyReadBuffer();
    if (got == 0) metEndOfData();
  } else {
    while (got < count) {
      if (iReadBufferPos == iReadBufferSize && !fillReadBuffer()) break;
      const int32_t n = std::min(count - got, iReadBufferSize - iReadBufferPos);
      std::memcpy(bytes + got, arReadBuffer.data() + iReadBufferPos, static_cast<size_t>(n));
      iReadBufferPos += n;
      got += n;
    }
  }
  if (got > 0 && OnRead()) OnRead()(*this, pos, bytes, got);
  return got;
}

void TGIS_BufferedStream::flushWriteBuffer() {
  if (iWriteBufferSize == 0) return;
  const int32_t pending = iWriteBufferSize;
  // The bytes leave the buffer whatever happens: after a failure the exception reports them
  // lost, and the next write places the underlying stream again.
  iWriteBufferSize = 0;
  emptyReadBuffer();
  try {
    FStream->WriteBuffer(arWriteBuffer.data(), pending);
  } catch (...) {
    oldPosition = -1;
    throw;
  }
}

void TGIS_BufferedStream::writeBuffered(const uint8_t* bytes, int32_t n) {
  if (n <= 0) return;
  if (n > kLargestBufferedWrite) {
    flushWriteBuffer();
    FStream->WriteBuffer(bytes, n);
    return;
  }
  if (arWriteBuffer.empty()) arWriteBuffer.resize(kBufferSize);
  while (n > 0) {
    const int32_t part = std::min(n, kBufferSize - iWriteBufferSize);
    std::memcpy(arWriteBuffer.data() + iWriteBufferSize, bytes, static_cast<size_t>(part));
    iWriteBufferSize += part;
    bytes += part;
    n -= part;
    if (iWriteBufferSize == kBufferSize) flushWriteBuffer();
  }
}

int32_t TGIS_BufferedStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  FPosition = Position();
  emptyReadBuffer();
  if (oldPosition != FPosition) {
    // Only a write that ended here leaves bytes pending, so none are pending now.
    FStream->Seek(FPosition, TGIS_SeekOrigin::Beginning);
  }
  try {
    if (OnWrite()) {
      std::vector<uint8_t> copy(static_cast<const uint8_t*>(buffer),
                                static_cast<const uint8_t*>(buffer) + count);
      OnWrite()(*this, FPosition, copy.data(), count);
      writeBuffered(copy.data(), count);
    } else {
      writeBuffered(static_cast<const uint8_t*>(buffer), count);
    }
  } catch (...) {
    oldPosition = -1;
    throw;
  }
  FPosition += count;
  FSize = std::max(FSize, FPosition);
  oldPosition = FPosition;
  return count;
}

int64_t TGIS_BufferedStream::Seek(int64_t offset, TGIS_SeekOrigin origin) {
  int64_t target = offset;
  bool overflow = false;
  if (origin == TGIS_SeekOrigin::Current) {
    overflow = __builtin_add_overflow(Position(), offset, &target);
  } else if (origin == TGIS_SeekOrigin::End) {
    overflow = __builtin_add_overflow(FSize, offset, &target);
  }
  if (overflow || target < 0) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_BAD_CALL), "Seek", 0);
  }
  flushWriteBuffer();
  if (target < FPosition - iReadBufferSize || target > FPosition) {
    FStream->Seek(target, TGIS_SeekOrigin::Beginning);
    emptyReadBuffer();
    FPosition = target;
  } else {
    iReadBufferPos = static_cast<int32_t>(target - (FPosition - iReadBufferSize));
  }
  return target;
}

void TGIS_BufferedStream::Flush() { flushWriteBuffer(); }

void TGIS_BufferedStream::Truncate() {
  const int64_t position = Position();
  flushWriteBuffer();
  FStream->Seek(position, TGIS_SeekOrigin::Beginning);
  FStream->Truncate();
  emptyReadBuffer();
  FPosition = position;
  FSize = position;
  oldPosition = position;
}

void TGIS_BufferedStream::FlushBuffer() {
  flushWriteBuffer();
  FStream->Seek(0, TGIS_SeekOrigin::Beginning);
  emptyReadBuffer();
  FPosition = 0;
}
