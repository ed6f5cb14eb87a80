#include "app/ProductionTranscriptionSession.h"
