#ifndef DUVER_VAR_TOOL_H
#define DUVER_VAR_TOOL_H

#endif
