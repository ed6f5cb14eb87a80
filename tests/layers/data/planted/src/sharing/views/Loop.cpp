#include "sharing/views/Loop.h"
#include "meeting/views/Loop.h"
