// Rewriting a file in place so that, at every instant, it reads as its old contents or its
// new contents, whole: killed, cut off by a power failure or stopped by a full disk.
#pragma once

#include <string_view>

namespace velmora {

// While a rewrite runs the file is longer than either contents:
//
//   [old contents][line ends][copy header][new contents]
//
// 1. The file is first made long enough for all of it (space taken from the file system,
//    then written and synced, so a full disk stops the rewrite before anything old is
//    touched); the new contents go past the old ones, after a header with their length and
//    a checksum. A reader of the plain format reads the old contents at the front and
//    ignores what follows its last entry.
// 2. The new contents are copied to the front and synced: the front may now be torn, but
//    the whole copy behind it says what the file holds.
// 3. The file is cut to the new contents' length and synced: the plain format again.
//
// Returns 0, or the errno that stopped it. A failure in step 1 leaves the old contents as
// they were (the file is cut back to them); a failure after it leaves a file that
// newestWholeContents reads as the new contents, so it counts as written, and the next
// rewrite makes it plain again.
int rewriteInPlace(int fd, std::string_view bytes);

// What a file read whole holds: the contents of the newest whole copy when a rewrite in
// place was stopped after step 1, otherwise the bytes in front of any copy that is not
// whole, otherwise all of `bytes`.
std::string_view newestWholeContents(std::string_view bytes);

// For tests: later rewrites stop, as a crash would stop them, once step 2 has written
// `frontBytes` bytes of the front (0: right after step 1); -1 lets them run to the end.
void stopRewritesInPlaceForTesting(long frontBytes);

}  // namespace velmora
