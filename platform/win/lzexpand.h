// The LZ expansion service: copies a file and expands it when it is in the
// compressed format of the LZ expansion library (SZDD), over libmspack.
#pragma once

#include <cstdint>

namespace win {

// Error results of LZCopy, as the expansion library numbers them.
enum LzError : long {
  LZERROR_BADINHANDLE = -1,
  LZERROR_BADOUTHANDLE = -2,
  LZERROR_READ = -3,
  LZERROR_WRITE = -4,
  LZERROR_GLOBALLOC = -5,
  LZERROR_BADVALUE = -7,
  LZERROR_UNKNOWNALG = -8,
};

// Copies from the open file `source` (read from its start) to the open file
// `dest`: a compressed source is written expanded, any other source is
// copied unchanged. Returns the number of bytes written, or an LzError. A
// compressed file whose data end before the length its header gives (a
// truncated or damaged file) counts as a read error.
long LZCopy(int source, int dest);

// True when the first bytes of the open file `fd` are the compressed
// format's signature; the file position is left at its start.
bool IsCompressed(int fd);

}  // namespace win
