// The base of every process: only the forwarding of switch requests lives here.
#include "ui/P_Process.h"

#include "ui/U_Services.h"

void CProcess::GoToProcess(int index) { UI_GoToProcess(index); }
