#include "transcription/ProductionTranscriptionSession.h"
