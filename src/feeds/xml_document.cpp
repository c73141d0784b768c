#include "feeds/xml_document.h"
