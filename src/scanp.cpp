#include "duver/scanp.h"
