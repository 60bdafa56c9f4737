#include "duver/region.h"
