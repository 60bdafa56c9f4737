#ifndef DUVER_FILES_H
#define DUVER_FILES_H

#endif
