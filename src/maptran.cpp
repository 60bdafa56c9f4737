#include "duver/maptran.h"
