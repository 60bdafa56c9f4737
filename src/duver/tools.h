#ifndef DUVER_TOOLS_H
#define DUVER_TOOLS_H

#endif
