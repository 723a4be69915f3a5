// Reading a regular file without ever waiting on what else may stand at its path.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace velmora {

// TooLarge: the file holds more than the limit; nothing of it is given.
enum class FileReadResult { Missing, NotRegular, Unreadable, TooLarge, Read };

// Reads the file at `path` (links followed) into `bytes` when it holds at most `limit` bytes.
// Anything but a regular file (a FIFO, a device, a socket, a directory) is NotRegular
// and is not even opened, so a read never blocks and never disturbs a device.
// Where it is Unreadable, `failure` (when given) gets the errno that said why.
FileReadResult readRegularFile(const std::filesystem::path& path, std::size_t limit,
                               std::string& bytes, int* failure = nullptr);
// The same for a file already open on `fd`.
FileReadResult readRegularFile(int fd, std::size_t limit, std::string& bytes,
                               int* failure = nullptr);

}  // namespace velmora
