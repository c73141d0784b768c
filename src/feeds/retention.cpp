#include "feeds/retention.h"
