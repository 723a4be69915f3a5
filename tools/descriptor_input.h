// An input stream on a file descriptor that tells a read error from the end of the input.
#pragma once

#include <array>
#include <istream>
#include <streambuf>

namespace velmora {

// std::cin, synchronised with stdio, takes a read error for the end of the input and sets
// no error state. This reads the descriptor itself: a failed read (EIO, a directory's
// EISDIR) sets badbit on the stream reading it, and error() keeps the errno.
class DescriptorInput : public std::streambuf {
 public:
  explicit DescriptorInput(int fd) : fd_(fd) {}
  int error() const { return error_; }

 protected:
  int_type underflow() override;

 private:
  int fd_;
  int error_ = 0;
  std::array<char, 65536> buffer_{};
};

}  // namespace velmora
