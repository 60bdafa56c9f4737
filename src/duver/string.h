#ifndef DUVER_STRING_H
#define DUVER_STRING_H

#endif
