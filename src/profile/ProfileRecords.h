#pragma once
#include "auth/AccountCalls.h"

// The signed-in user's profile as the service keeps it; every field may be missing.
using ProfileMe = account::ProfileMe;
