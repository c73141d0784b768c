#include "feeds/dates.h"
