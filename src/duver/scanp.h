#ifndef DUVER_SCANP_H
#define DUVER_SCANP_H

#endif
