#include "sharing/MeetingPeople.h"
