// Rewriting a file in place so that, at every instant, it reads as its old contents or its
// new contents, whole: killed, cut off by a power failure or stopped by a full disk.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora {

// While a rewrite runs the file is longer than either contents:
//
//   [old contents][line ends][copy header][new contents]
//
// The copy header begins with a NUL byte after a line end. A file of the plain text format
// never holds a NUL byte (its names are C strings), so no text of a plain file, whatever
// names it holds, is ever taken for a copy or cut short by one.
//
// 1. The file is first made long enough for all of it (space taken from the file system,
//    then written and synced, so a full disk stops the rewrite before anything old is
//    touched); the new contents go past the old ones, after a header with their length and
//    a checksum. A reader of the plain format reads the old contents at the front and
//    ignores what follows its last entry.
// 2. The new contents are copied to the front and synced: the front may now be torn, but
//    the whole copy behind it says what the file holds.
// 3. The file is cut to the new contents' length and synced: the plain format again.
enum class InPlaceOutcome {
  // The file holds the new contents in the plain form.
  Done,
  // Stopped in step 1 (or refused before it): the file reads as the old contents, and
  // holds them in the form it had.
  OldKept,
  // Stopped in step 2 or 3: the file reads as the new contents through the whole copy
  // behind it, but is not in the plain form; the next rewrite makes it plain.
  NewKept,
};

struct InPlaceResult {
  InPlaceOutcome outcome = InPlaceOutcome::Done;
  // The errno that stopped it; 0 when Done.
  int error = 0;
};

// A rewrite that would make the file longer than `sizeLimit` while it runs (the most a
// reader takes in) is refused with EFBIG before anything is written.
InPlaceResult rewriteInPlace(int fd, std::string_view bytes, std::size_t sizeLimit);

// What a file read whole holds: the contents of the newest whole copy when a rewrite in
// place was stopped after step 1; otherwise the bytes in front of the first copy header
// (whole or cut short at the end of the file) that a rewrite stopped in step 1 left;
// otherwise all of `bytes`.
std::string_view newestWholeContents(std::string_view bytes);

// For tests: later rewrites stop, as a crash would stop them, once step 2 has written
// `frontBytes` bytes of the front (0: right after step 1); -1 lets them run to the end.
void stopRewritesInPlaceForTesting(long frontBytes);

// For tests: the calls of steps 2 and 3, any of which may fail.
enum class InPlaceCall { None, FrontWrite, FrontSync, Cut, CutSync };
// Makes `call` fail with `error` in later rewrites; InPlaceCall::None lets them all run.
void failInPlaceCallForTesting(InPlaceCall call, int error);

}  // namespace velmora
