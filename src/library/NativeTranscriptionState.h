#pragma once
// The transcript records live together in one header.
#include "library/TranscriptRecord.h"
