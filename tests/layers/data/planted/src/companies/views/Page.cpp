#include "board/views/Tab.h"
// Planted: ...and the companies' views use the board's: no two folders include each other, the areas do.
