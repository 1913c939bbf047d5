#include "store/Schema.h"
