#ifndef DUVER_REGION_H
#define DUVER_REGION_H

#endif
