#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stream.h"

// The engine's two zlib utilities, over its one inflater. Both are capped, since the data is
// outside input: at most 1 GiB comes out, and no more than 1,000 times the compressed size
// (at least 1 MiB). Damaged data, or data that would go over the cap, raises
// "0034 File "%s" has wrong format or was corrupted" with `_name`.

// The inflated contents of the source read from its beginning, in a new memory stream positioned
// at its end; null for a null source. With `_keep` at 0 or more, inflating stops once that many
// bytes came out (the stream then holds them only, possibly ending inside an element).
std::unique_ptr<TGIS_MemoryStream> DecompressZStream(TGIS_BaseStream* _source,
                                                     const std::string& _name = {},
                                                     std::int64_t _keep = -1);

// Inflates `_size` bytes of zlib data into `_bytes` from index 0; `_bytes` is lengthened when
// shorter (never shortened) and `_count` gets the inflated size.
void DecompressZBuffer(const void* _buffer, std::int64_t _size, std::vector<std::uint8_t>& _bytes,
                       std::int64_t& _count, const std::string& _name = {});
