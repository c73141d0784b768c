#include "feeds/feed_store.h"
