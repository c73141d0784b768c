#include "feeds/busy_marker.h"
