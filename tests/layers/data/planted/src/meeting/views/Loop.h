#pragma once
#include "sharing/views/Loop.h"
