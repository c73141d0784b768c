#include "feeds/new_id.h"
