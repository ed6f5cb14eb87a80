#include "app/LiveCaptureService.h"
