#include "duver/cdf.h"
