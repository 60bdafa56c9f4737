#ifndef DUVER_FLAG_H
#define DUVER_FLAG_H

#endif
