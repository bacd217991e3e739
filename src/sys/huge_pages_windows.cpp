// Windows gives large pages only to a process holding a privilege a game
// does not have, and never to memory already handed out: the advice is
// none, and large blocks are ordinary memory.
#include "sys/huge_pages.h"

namespace sys::memory {

void advise_huge_pages(void*, size_t) {}

} // namespace sys::memory
