#include "feeds/atomic_file.h"
