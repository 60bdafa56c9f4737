#include "duver/cty_read.h"
