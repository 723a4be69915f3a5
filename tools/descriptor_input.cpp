// Reading a descriptor through a stream buffer.
#include "tools/descriptor_input.h"

#include <unistd.h>

#include <cerrno>
#include <ios>

namespace velmora {

DescriptorInput::int_type DescriptorInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  for (;;) {
    const ssize_t got = read(fd_, buffer_.data(), buffer_.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error_ = errno;
      // The stream catches this and sets badbit, which the reader checks.
      throw std::ios_base::failure("read failed");
    }
    if (got == 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return traits_type::to_int_type(*gptr());
  }
}

}  // namespace velmora
