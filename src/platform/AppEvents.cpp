#include "platform/AppEvents.h"
