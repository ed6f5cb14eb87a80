#include "platform/Reaches.h"
#include "json/Json.h"
#include "net/HttpExchange.h"
