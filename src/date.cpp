#include "duver/date.h"
