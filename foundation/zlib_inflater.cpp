/*
 * Decompresses zlib data held in memory, on demand. Rewind sets up a fresh zlib state at the first
 * input byte, and the constructor uses it for the initial setup too. Successive Read calls
 * continue from that state, with next_in serving as the input position, until finished is set.
 */
#include "foundation/zlib_inflater.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"

namespace foundation {

struct ZlibInflater::Stream {
  z_stream z{};
  // Set only after inflateInit succeeds, so that the destructor never ends an uninitialized state.
  bool open = false;
  ~Stream() {
    if (open) inflateEnd(&z);
  }
};

ZlibInflater::ZlibInflater(std::vector<uint8_t> compressed, std::string name)
    : input(std::move(compressed)), streamName(std::move(name)) {
  Rewind();
}

// Defined here because unique_ptr needs the complete Stream type to delete it.
ZlibInflater::~ZlibInflater() = default;

void ZlibInflater::Rewind() {
  // Replacing the old state also releases its zlib memory through the Stream destructor.
  stream = std::make_unique<Stream>();
  if (inflateInit(&stream->z) != Z_OK) throw std::bad_alloc();
  stream->open = true;
  stream->z.next_in = input.data();
  finished = false;
}

int64_t ZlibInflater::Read(uint8_t* buffer, int64_t count) {
  int64_t done = 0;
  z_stream& z = stream->z;
  while (done < count && !finished) {
    // zlib counts in 32-bit units; feed it in pieces it can count.
    const int64_t consumed = z.next_in - input.data();
    z.avail_in = static_cast<uInt>(std::min<int64_t>(
        static_cast<int64_t>(input.size()) - consumed, std::numeric_limits<uInt>::max()));
    z.next_out = buffer + done;
    z.avail_out = static_cast<uInt>(std::min<int64_t>(count - done, std::numeric_limits<uInt>::max()));
    const uInt before = z.avail_out;
    const int rc = inflate(&z, Z_NO_FLUSH);
    // With 100 bytes offered and 30 left over, done grows by 70. Counting before the checks keeps
    // output that arrives together with the end of the stream.
    done += before - z.avail_out;
    if (rc == Z_STREAM_END) {
      finished = true;
    } else if (rc == Z_BUF_ERROR && z.avail_in == 0) {
      // The data ends before the stream does: what came out is all there is.
      finished = true;
    } else if (rc != Z_OK) {
      // A preset dictionary request (Z_NEED_DICT) also ends here, as do corrupt data and memory
      // errors.
      throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), streamName, rc);
    }
  }
  return done;
}

}  // namespace foundation
