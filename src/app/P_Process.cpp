// The base of every process: only the forwarding of switch requests lives here.
#include "app/P_Process.h"

#include "app/P_ProcessesAdmin.h"

void CProcess::GoToProcess(int index)
{
    if (g_pProcessesAdmin)
        g_pProcessesAdmin->GoToProcess(index);
}
