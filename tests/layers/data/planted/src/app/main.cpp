#include "app/views/Window.h"
#include "book/Planted.h"
