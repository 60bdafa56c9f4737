#ifndef DUVER_CTY_READ_H
#define DUVER_CTY_READ_H

#endif
