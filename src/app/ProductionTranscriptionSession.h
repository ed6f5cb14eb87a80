#pragma once
// The shell's seam lives with the transcription area, which provides the session.
#include "transcription/ProductionTranscriptionSession.h"
