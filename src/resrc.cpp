#include "duver/resrc.h"
