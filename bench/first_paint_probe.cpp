// Preloaded into the program by program_start_bench.sh: the program's first request to put a
// painted picture on the X display (through the shared-memory extension or plainly) ends the
// process at once with status 77. The process's lifetime is then its start to its first painted
// window, dynamic loader included. Nothing is forwarded: the process ends inside the call.
#include <stdint.h>
#include <unistd.h>

namespace {

struct Connection;
struct VoidCookie {
  unsigned int sequence;
};

constexpr int kPainted = 77;

}  // namespace

extern "C" {

VoidCookie xcb_shm_put_image(Connection*, uint32_t, uint32_t, uint16_t, uint16_t, uint16_t,
                             uint16_t, uint16_t, uint16_t, int16_t, int16_t, uint8_t, uint8_t,
                             uint8_t, uint32_t, uint32_t) {
  _exit(kPainted);
}

VoidCookie xcb_put_image(Connection*, uint8_t, uint32_t, uint32_t, uint16_t, uint16_t, int16_t,
                         int16_t, uint8_t, uint8_t, uint32_t, const uint8_t*) {
  _exit(kPainted);
}

}  // extern "C"
