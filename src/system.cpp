#include "duver/system.h"
