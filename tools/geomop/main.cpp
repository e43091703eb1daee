// geomop: answers geometry questions read line by line (see operations.h), for holding the
// engine's answers against other engines and for reporting a failing shape as one line.
//
// Reads and writes through stdio: the standard C++ streams would construct all eight of their
// objects and the locale at every start, which costs more than a one-line answer.

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "geometry/install_shape_operations.h"
#include "tools/geomop/operations.h"
#include "tools/geomop/request.h"

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

void write(std::FILE* _to, std::string_view _text) { std::fwrite(_text.data(), 1, _text.size(), _to); }

// Lines of the standard input without their ends, in one buffer of the C library.
class LineReader {
 public:
  LineReader() = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader() { std::free(buffer); }

  // The next line, false at the end of the input.
  bool Next(std::string& _line) {
    ssize_t length = ::getline(&buffer, &capacity, stdin);
    if (length < 0) return false;
    if (length > 0 && buffer[length - 1] == '\n') --length;
    _line.assign(buffer, static_cast<std::size_t>(length));
    return true;
  }

 private:
  char* buffer = nullptr;
  std::size_t capacity = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help")) {
    write(stdout, geomop::Usage());
    return 0;
  }
  if (argc > 1) {
    write(stderr, "geomop: unexpected argument " + std::string(argv[1]) + '\n' + geomop::Usage());
    return 2;
  }
  // One answer goes through steps that each free tens of megabytes the next one asks for again
  // (a repair's rings, the shape written from them, the text written from that). The C library
  // would map such blocks afresh and give them back to the system when freed, and every page
  // touched anew costs a fault, on a virtual machine more than the work done on it: the heap
  // keeps them for the next step instead.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  geometry::InstallShapeOperations();
  LineReader input;
  std::string line;
  std::string output;
  long number = 0;
  bool refused = false;
  while (input.Next(line)) {
    ++number;
    try {
      const std::string answer = geomop::Answer(geomop::SplitRequest(line));
      // An answer of megabytes (the WKT of a hundred thousand polygons) is written as it stands
      // rather than copied behind the answers before it.
      if (answer.size() >= kBlockSize) {
        write(stdout, output);
        output.clear();
        write(stdout, answer);
      } else {
        output += answer;
      }
    } catch (const std::exception& e) {
      write(stderr, "geomop: line " + std::to_string(number) + ": " + e.what() + '\n');
      output += "* * *";
      refused = true;
    }
    output += '\n';
    if (output.size() >= kBlockSize) {
      write(stdout, output);
      output.clear();
    }
  }
  write(stdout, output);
  return refused ? 1 : 0;
}
