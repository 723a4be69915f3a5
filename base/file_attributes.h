// Carrying a file's extended attributes, access lists included, over to its replacement.
#pragma once

namespace velmora {

// Copies every extended attribute of the file open on `from` to the file open on `to`.
// An access list (ACL) is one of them ("system.posix_acl_access"), so it is kept whole,
// its mask included. False when one could not be read or set (a name space this user may
// not write, a file system without them on `to`): the replacement would then lose it.
bool copyExtendedAttributes(int from, int to);

}  // namespace velmora
