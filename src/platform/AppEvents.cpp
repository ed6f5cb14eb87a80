#include "platform/AppEvents.h"

AppEvents& AppEvents::shared()
{
    static AppEvents* events = new AppEvents;
    return *events;
}
