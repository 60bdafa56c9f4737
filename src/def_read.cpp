#include "duver/def_read.h"
