#include "feeds/feed_model.h"
