#pragma once
#include "app/AppServices.h"
#include "library/views/Shelf.h"
