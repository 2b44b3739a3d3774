// MessageBoard.cpp - the installed message board (see MessageBoard.h).
#include "core/MessageBoard.h"

IMessageBoard* g_pMessageBoard = nullptr;
