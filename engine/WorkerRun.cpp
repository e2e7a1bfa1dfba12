#include "engine/WorkerRun.h"

void ShowStatus(WorkerRun& worker, const char* format, const CString& fileName)
{
    CString text;
    text.Format(format, fileName.GetString());
    worker.services.window.SetStatusText(text);
    worker.services.window.Invalidate();
}

void Fail(WorkerRun& worker, const char* error)
{
    worker.run.error = error;
    worker.run.failed = TRUE;
}
