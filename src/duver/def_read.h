#ifndef DUVER_DEF_READ_H
#define DUVER_DEF_READ_H

#endif
