#include "app/password_protector.h"
