#include "library/views/Shelf.h"
#include "app/AppServices.h"
#include "../../app/AppServices.h"
