#pragma once

#include <cstdint>
#include <string>

#include "foundation/stream.h"
#include "platform/ole/compound_file.h"

// A stream of a compound file as one of the engine's streams: read-only, any position, the
// bytes fetched from the file as they are read. It keeps the file open while it lives.
class TGIS_OleStream : public TGIS_BaseStream {
 public:
  // `_name` names the stream in error messages.
  TGIS_OleStream(platform::ole::CompoundStream _stream, std::string _name);

  int32_t Read(void* buffer, int32_t count) override;
  // Writing is refused: nothing is accepted.
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TGIS_SeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(stream.Size()); }
  int64_t Position() override { return position; }
  std::string StreamName() const override { return name; }

 private:
  platform::ole::CompoundStream stream;
  std::string name;
  int64_t position = 0;
};
