#include "duver/sfc_read.h"
