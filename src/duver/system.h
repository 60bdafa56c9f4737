#ifndef DUVER_SYSTEM_H
#define DUVER_SYSTEM_H

#endif
