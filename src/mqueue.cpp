#include "duver/mqueue.h"
